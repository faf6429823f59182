/*
 * Turns each row of the format tables in supported.h into a descriptor class's method bodies, and
 * builds the lists the converters ask for. The same X-macro tables drive the class declarations in
 * the header and the definitions and list builders here, so a row added there gets its class, its
 * methods and its place in a list with no edit in this file. Each list call makes fresh shared
 * descriptors in table order.
 */
#include "formats/supported.h"

namespace Tilewright {
namespace Supported {

// Every answer except getFilter comes straight from the row, and 16-, 8- and 1-bit support is
// false for every format; the PNG row gives the filter "png ( *.png )".
#define TW_DEFINE_FILE_FORMAT(Class, format, name, ext, movie, save, bits32, bits24) \
    int Class::getFormat() const { return format; }                                  \
    QString Class::getName() const { return QStringLiteral(name); }                  \
    QString Class::getFilter() const                                                 \
    {                                                                                \
        return getName() + QStringLiteral(" ( *.") + getExtension()                  \
               + QStringLiteral(" )");                                               \
    }                                                                                \
    QString Class::getExtension() const { return QStringLiteral(ext); }              \
    bool Class::isMovie() const { return movie; }                                    \
    bool Class::canSave() const { return save; }                                     \
    bool Class::supports32Bit() const { return bits32; }                             \
    bool Class::supports24Bit() const { return bits24; }                             \
    bool Class::supports16Bit() const { return false; }                              \
    bool Class::supports8Bit() const { return false; }                               \
    bool Class::supports1Bit() const { return false; }

TW_STILL_IMAGE_FORMATS(TW_DEFINE_FILE_FORMAT)
TW_MOVIE_FORMATS(TW_DEFINE_FILE_FORMAT)

#undef TW_DEFINE_FILE_FORMAT

#define TW_APPEND_FILE_FORMAT(Class, format, name, ext, movie, save, bits32, bits24) \
    if (all || save)                                                                 \
        formats.push_back(std::make_shared<Class>());

std::vector<std::shared_ptr<IFileFormat>> stillImageFormats(bool all)
{
    std::vector<std::shared_ptr<IFileFormat>> formats;
    // With all false, only rows whose canSave column is true are pushed: JPG is skipped but JPEG
    // kept, though both report FIF_JPEG.
    TW_STILL_IMAGE_FORMATS(TW_APPEND_FILE_FORMAT)
    return formats;
}

std::vector<std::shared_ptr<IFileFormat>> movieFormats(bool all)
{
    std::vector<std::shared_ptr<IFileFormat>> formats;
    // The same filter over the movie rows, whose format numbers come from the table itself.
    TW_MOVIE_FORMATS(TW_APPEND_FILE_FORMAT)
    return formats;
}

#undef TW_APPEND_FILE_FORMAT

} // namespace Supported
} // namespace Tilewright
