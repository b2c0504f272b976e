#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace devsvc {

enum class ImageFormat { WebP, Jpeg };

// Poster, backdrop and other CDN images, drawn on request: a colour gradient chosen by a hash
// of the image's path and its name as text, so every rendition of one image looks alike and
// two images differ. Encoded results are kept, oldest dropped first past a byte budget.
class CdnImages
{
public:
    static constexpr int kMaxWidth = 4096;

    // imagePath: family + "/" + name, without extension ("poster/abc"). Empty on failure.
    std::shared_ptr<const std::string> image(const std::string &imagePath, int width,
                                             ImageFormat format);

    // The width an original of the family is stored at.
    static int originalWidth(const std::string &family);

private:
    std::shared_ptr<const std::string> remembered(const std::string &key);
    void remember(const std::string &key, std::shared_ptr<const std::string> bytes);

    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const std::string>> m_memo;
    std::list<std::string> m_order; // oldest first
    std::size_t m_bytes = 0;
};

} // namespace devsvc
