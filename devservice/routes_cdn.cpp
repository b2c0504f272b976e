// The image CDN: baked WebP derivatives "/d/<width>/<family>/<path>.webp", on-the-fly
// renditions "/cdn-cgi/image/<options>/<path>" and originals "/<family>/<name>.jpg".

#include "cdn_images.h"
#include "http_util.h"
#include "registry.h"

#include <charconv>
#include <memory>
#include <string_view>

namespace {

using devsvc::CdnImages;
using devsvc::ImageFormat;

// 31536000 seconds is 365 days.
constexpr char kCacheControl[] = "public, max-age=31536000, immutable";
// The parentheses make this a capture group, which counts in the routes built from it: the family
// is group 2 after the width in the baked route, but group 1 for originals.
constexpr char kFamilies[] = "(poster|backdrop|person|still|studio)";

// The image's path without its extension: "poster/abc.jpg" and "/d/320/poster/abc.webp" are
// the same picture.
std::string withoutExtension(const std::string &path)
{
    // Only a dot after the last slash starts an extension: "poster/v1.2/abc" has its last dot at 9
    // and its last slash at 11, so it comes back whole.
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::optional<int> parseWidth(std::string_view text)
{
    int width = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    // The whole text must be a number in range: "320px" stops before the end, an empty or
    // overflowing text sets the error, and "-5" parses but is below 1.
    if (error != std::errc() || end != text.data() + text.size() || width < 1
        || width > CdnImages::kMaxWidth)
        return std::nullopt;
    return width;
}

void sendImage(httplib::Response &response, const std::shared_ptr<const std::string> &bytes,
               ImageFormat format)
{
    // Null bytes mean there is no picture to send. The check comes before the cache header, so
    // that a failure is not marked immutable for a year.
    if (!bytes)
        return devsvc::sendError(response, 500, "the image could not be encoded");
    response.set_header("Cache-Control", kCacheControl);
    response.set_content(*bytes, format == ImageFormat::WebP ? "image/webp" : "image/jpeg");
}

// The options of a resize path: "width=320,quality=78,format=auto". format=auto picks WebP for
// clients that accept it, as the real CDN does.
struct ResizeOptions {
    // Empty when the options name no width; the resize route then falls back to the original width
    // of the family.
    std::optional<int> width;
    ImageFormat format = ImageFormat::Jpeg;
};

std::optional<ResizeOptions> parseOptions(std::string_view options, const httplib::Request &request)
{
    ResizeOptions parsed;
    // The Accept header sets the starting format, which stands when the options have no format or
    // say "auto".
    parsed.format = request.get_header_value("Accept").find("image/webp") != std::string::npos
        ? ImageFormat::WebP
        : ImageFormat::Jpeg;
    // Each pass cuts one option off the front. "width=320,format=webp" gives "width=320" and
    // leaves "format=webp"; the next pass finds no comma, takes the rest and empties the view,
    // which ends the loop.
    while (!options.empty()) {
        const auto comma = options.find(',');
        const std::string_view option = options.substr(0, comma);
        options = comma == std::string_view::npos ? std::string_view() : options.substr(comma + 1);
        // An option without "=" fails the whole list, and so does the empty one in ",width=320". A
        // trailing comma passes, since nothing is left to read after it.
        const auto equals = option.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = option.substr(0, equals);
        const std::string_view value = option.substr(equals + 1);
        if (name == "width") {
            parsed.width = parseWidth(value);
            if (!parsed.width)
                return std::nullopt;
        } else if (name == "format") {
            if (value == "webp")
                parsed.format = ImageFormat::WebP;
            else if (value == "jpeg" || value == "jpg")
                parsed.format = ImageFormat::Jpeg;
            else if (value != "auto")
                return std::nullopt;
        }
        // Other options (quality, fit...) change nothing here.
    }
    return parsed;
}

void addCdnRoutes(devsvc::Routes &routes, devsvc::State &)
{
    // The handlers outlive this function, so each keeps its own shared pointer to the one
    // CdnImages.
    auto images = std::make_shared<CdnImages>();

    routes.Get(std::string("/d/(\\d+)/") + kFamilies + "/(.+)\\.webp",
               [images](const httplib::Request &request, httplib::Response &response) {
                   const auto width = parseWidth(request.matches.str(1));
                   if (!width)
                       return devsvc::sendError(response, 404, "no such width");
                   // "/d/320/poster/abc.webp" gives "poster/abc", the same path the resize route
                   // makes from "poster/abc.jpg".
                   const std::string imagePath = request.matches.str(2) + '/' + request.matches.str(3);
                   sendImage(response, images->image(imagePath, *width, ImageFormat::WebP),
                             ImageFormat::WebP);
               });

    routes.Get("/cdn-cgi/image/([^/]+)/(.+)",
               [images](const httplib::Request &request, httplib::Response &response) {
                   // The matched text is a temporary that lives only until this statement ends, so
                   // ResizeOptions must not keep views into it.
                   const auto options = parseOptions(request.matches.str(1), request);
                   if (!options)
                       return devsvc::sendError(response, 400, "bad resize options");
                   const std::string imagePath = withoutExtension(request.matches.str(2));
                   const std::string family = imagePath.substr(0, imagePath.find('/'));
                   const int width = options->width.value_or(CdnImages::originalWidth(family));
                   // The same URL can answer WebP or JPEG depending on Accept. Without this header
                   // a shared cache could give one client's format to another.
                   response.set_header("Vary", "Accept");
                   sendImage(response, images->image(imagePath, width, options->format),
                             options->format);
               });

    routes.Get(std::string("/") + kFamilies + "/(.+)\\.jpg",
               [images](const httplib::Request &request, httplib::Response &response) {
                   const std::string family = request.matches.str(1);
                   const std::string imagePath = family + '/' + request.matches.str(2);
                   sendImage(response,
                             images->image(imagePath, CdnImages::originalWidth(family), ImageFormat::Jpeg),
                             ImageFormat::Jpeg);
               });

    // A picture that never ends: a WebP signature, then filler for as long as the client reads.
    // ?declared=1 announces 64 MiB up front instead of streaming without a length.
    routes.Get("/__cdn/endless.webp", [](const httplib::Request &request, httplib::Response &response) {
        // The explicit length is the literal's 16 bytes, which leaves out the terminating null.
        const std::string head = std::string("RIFF\xff\xff\xff\x7fWEBPVP8 ", 16);
        // The head goes once, whatever offset the server passes (a chunked provider's offset does
        // not count what was written).
        auto headSent = std::make_shared<bool>(false);
        // The flag is shared by pointer because the provider is copied into the response; the
        // copies must agree on whether the head went out. Each request makes a new flag.
        const auto provide = [head, headSent](std::size_t, std::size_t, httplib::DataSink &sink) {
            static const std::string filler(64 * 1024, '\x42');
            if (!*headSent) {
                *headSent = true;
                return sink.write(head.data(), head.size());
            }
            // The result of the write is passed on, so a failed write to a client that left ends
            // the stream. Nothing here signals completion.
            return sink.write(filler.data(), filler.size());
        };
        if (request.get_param_value("declared") == "1")
            response.set_content_provider(64u << 20, "image/webp",
                                          [provide](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                              return provide(offset, length, sink);
                                          });
        else
            response.set_chunked_content_provider("image/webp", [provide](std::size_t offset, httplib::DataSink &sink) {
                // A chunked provider is given no length; the 0 only fills the parameter, which
                // provide ignores along with the offset.
                return provide(offset, 0, sink);
            });
    });
}

// addCdnRoutes is local to this file and has no direct caller, so without this object the routes
// would not be registered.
const devsvc::AreaRegistrar cdnRegistrar("cdn", addCdnRoutes);

} // namespace
