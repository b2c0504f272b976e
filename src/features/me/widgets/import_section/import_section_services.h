#pragma once

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

class ApiClient;
class Scheduler;
class UrlOpener;

// What an import card works with. The running program uses the process-wide ones; tests put
// their own clock in place (a manual scheduler) and keep the rest.
struct ImportSectionServices {
    // Opens the file chooser for one file (multiple false) or several, limited to the name
    // filters; none when nothing was chosen or a chooser is already open.
    using Chooser = std::function<QCoro::Task<std::optional<QStringList>>(bool multiple, QStringList nameFilters)>;

    ApiClient *client = nullptr;
    Scheduler *scheduler = nullptr;
    UrlOpener *opener = nullptr;
    Chooser chooser;

    static ImportSectionServices current();
    // The given ones, the process-wide ones where none is given.
    static ImportSectionServices completed(ImportSectionServices services);
    // none: the process-wide ones again.
    static void replace(std::optional<ImportSectionServices> services);
    // The native chooser through FilePick, one at a time.
    static QCoro::Task<std::optional<QStringList>> chooseFiles(bool multiple, QStringList nameFilters);
};
