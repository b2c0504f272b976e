/*
 * Supplies the import card's collaborators, each of them replaceable. current() starts from the
 * process-wide override, or an empty set if there is none, and passes it through completed(),
 * which fills only the gaps. An override may therefore name just a scheduler and still yield a
 * usable set.
 */
#include "features/me/widgets/import_section/import_section_services.h"

#include "core/api/api_client.h"
#include "core/platform/file_pick.h"
#include "core/platform/file_picker.h"
#include "core/platform/url_opener.h"
#include "core/telemetry/scheduler.h"

namespace {
std::optional<ImportSectionServices> g_importSectionServices;
}

ImportSectionServices ImportSectionServices::current()
{
    return completed(g_importSectionServices.value_or(ImportSectionServices{}));
}

ImportSectionServices ImportSectionServices::completed(ImportSectionServices services)
{
    if (!services.client)
        services.client = &api();
    if (!services.scheduler)
        services.scheduler = &Scheduler::system();
    if (!services.opener)
        services.opener = &SystemUrlOpener::instance();
    if (!services.chooser)
        services.chooser = chooseFiles;
    return services;
}

void ImportSectionServices::replace(std::optional<ImportSectionServices> services)
{
    g_importSectionServices = std::move(services);
}

// Both modes answer with a list, so a caller handles one type. The selection runs inside
// FilePick's once(), which is what keeps it to one chooser at a time.
QCoro::Task<std::optional<QStringList>> ImportSectionServices::chooseFiles(bool multiple, QStringList nameFilters)
{
    auto pick = FilePick::instance().once([multiple, nameFilters]() -> QCoro::Task<std::optional<QStringList>> {
        const PickRequest request{QStringLiteral("Attach your export"), nameFilters, {}};
        if (multiple) {
            auto files = QuickFilePicker::instance().pickFiles(request);
            co_return co_await std::move(files);
        }
        auto file = QuickFilePicker::instance().pickFile(request);
        const std::optional<QString> path = co_await std::move(file);
        // A dismissed single choice stays nullopt instead of becoming an empty list; a chosen path
        // becomes a list of one.
        if (!path)
            co_return std::nullopt;
        co_return QStringList{*path};
    });
    co_return co_await std::move(pick);
}
