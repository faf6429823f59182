#pragma once

#include <QString>

namespace Tilewright {

// Describes one file type: its FreeImage format, display name, file-dialog
// filter, extension and the bit depths it is offered at.
class IFileFormat
{
public:
    // A FREE_IMAGE_FORMAT for still images. Movie types answer numbers of
    // their own (36..46) that must never be passed to FreeImage: 36 is also
    // FIF_JXR.
    virtual int getFormat() const = 0;
    virtual QString getName() const = 0;
    // getName() + " ( *." + getExtension() + " )"
    virtual QString getFilter() const = 0;
    // Lower case, without the dot.
    virtual QString getExtension() const = 0;
    // Split into frames and written through ffmpeg.
    virtual bool isMovie() const = 0;
    // Offered as an output format.
    virtual bool canSave() const = 0;
    virtual bool supports32Bit() const = 0;
    virtual bool supports24Bit() const = 0;
    virtual bool supports16Bit() const = 0;
    virtual bool supports8Bit() const = 0;
    virtual bool supports1Bit() const = 0;

    virtual ~IFileFormat() = default;
};

} // namespace Tilewright
