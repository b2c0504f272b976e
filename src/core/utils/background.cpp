#include "core/utils/background.h"

namespace background_detail {

void logFailure(LogArea area, const char *what, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // Our exceptions carry short texts (an error kind, a status), never a URL or a token.
        qCWarning(area, "%s: %s", what, e.what());
    } catch (...) {
        qCWarning(area, "%s: a non-standard exception", what);
    }
}

} // namespace background_detail
