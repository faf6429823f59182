#pragma once

#include "formats/ifileformat.h"

#include <FreeImage.h>

#include <memory>
#include <vector>

// The file types Tilewright reads and writes, one descriptor class per type.
// The table below is the single source of every answer; the first 24 rows are
// still images (FreeImageConverter), the last 11 movies and animations
// (FFmpegConverter), each block in the order the converters return them.
//
//   X(class, getFormat, getName, getExtension, isMovie, canSave, 32 bit, 24 bit)
//
// Still-image formats use FreeImage's named constants (FreeImage numbers its
// formats in plugin registration order). The movie numbers are our own and are
// never handed to FreeImage.
#define TW_STILL_IMAGE_FORMATS(X) \
    X(PNG,   FIF_PNG,   "png",                     "png",   false, true,  true,  true)  \
    X(JPG,   FIF_JPEG,  "JPG",                     "jpg",   false, false, false, true)  \
    X(JPEG,  FIF_JPEG,  "JPEG",                    "jpeg",  false, true,  false, true)  \
    X(TARGA, FIF_TARGA, "tga",                     "tga",   false, true,  true,  true)  \
    X(BMP,   FIF_BMP,   "Microsoft bitmap format", "bmp",   false, true,  false, true)  \
    X(CUT,   FIF_CUT,   "cut",                     "cut",   false, false, false, false) \
    X(DDS,   FIF_DDS,   "dds",                     "dds",   false, false, false, false) \
    X(EXR,   FIF_EXR,   "exr",                     "exr",   false, false, true,  false) \
    X(ICO,   FIF_ICO,   "Microsoft icon format",   "ico",   false, false, false, true)  \
    X(LBM,   FIF_LBM,   "IFF/LBM",                 "lbm",   false, false, true,  true)  \
    X(JNG,   FIF_JNG,   "JNG",                     "jng",   false, false, false, true)  \
    X(KOALA, FIF_KOALA, "KOALA",                   "koala", false, false, false, true)  \
    X(MNG,   FIF_MNG,   "MNG",                     "mng",   false, false, true,  true)  \
    X(PCD,   FIF_PCD,   "PCD",                     "pcd",   false, false, false, true)  \
    X(PCX,   FIF_PCX,   "PCX",                     "pcx",   false, false, false, true)  \
    X(PFM,   FIF_PFM,   "pfm",                     "pfm",   false, false, false, true)  \
    X(PICT,  FIF_PICT,  "pict",                    "pict",  false, false, false, true)  \
    X(PSD,   FIF_PSD,   "psd",                     "psd",   false, false, true,  true)  \
    X(RAS,   FIF_RAS,   "ras",                     "ras",   false, false, false, false) \
    X(SGI,   FIF_SGI,   "sgi",                     "sgi",   false, false, true,  false) \
    X(WBMP,  FIF_WBMP,  "wbmp",                    "wbmp",  false, false, false, false) \
    X(WEBP,  FIF_WEBP,  "webp",                    "webp",  false, false, false, false) \
    X(XBM,   FIF_XBM,   "xbm",                     "xbm",   false, false, false, false) \
    X(XPM,   FIF_XPM,   "xpm",                     "xpm",   false, false, false, false)

#define TW_MOVIE_FORMATS(X) \
    X(MF_GIF,  36, "gif",  "gif",  true, true,  true,  true) \
    X(MF_MP4,  37, "mp4",  "mp4",  true, true,  false, true) \
    X(MF_APNG, 38, "apng", "apng", true, true,  true,  false) \
    X(MF_MOV,  39, "mov",  "mov",  true, true,  false, true) \
    X(MF_M4V,  40, "m4v",  "m4v",  true, true,  false, true) \
    X(MF_M4A,  41, "m4a",  "m4a",  true, false, false, true) \
    X(MF_AVI,  42, "avi",  "avi",  true, true,  false, true) \
    X(MF_MPG,  43, "mpg",  "mpg",  true, false, false, true) \
    X(MF_MPG2, 44, "mpg2", "mpg2", true, false, false, true) \
    X(MF_MKV,  45, "mkv",  "mkv",  true, false, false, true) \
    X(MF_3GP,  46, "3gp",  "3gp",  true, false, false, true)

namespace Tilewright {
namespace Supported {

#define TW_DECLARE_FILE_FORMAT(Class, format, name, ext, movie, save, bits32, bits24) \
    class Class final : public IFileFormat                                            \
    {                                                                                 \
    public:                                                                           \
        int getFormat() const override;                                               \
        QString getName() const override;                                             \
        QString getFilter() const override;                                           \
        QString getExtension() const override;                                        \
        bool isMovie() const override;                                                \
        bool canSave() const override;                                                \
        bool supports32Bit() const override;                                          \
        bool supports24Bit() const override;                                          \
        bool supports16Bit() const override;                                          \
        bool supports8Bit() const override;                                           \
        bool supports1Bit() const override;                                           \
    };

TW_STILL_IMAGE_FORMATS(TW_DECLARE_FILE_FORMAT)
TW_MOVIE_FORMATS(TW_DECLARE_FILE_FORMAT)

#undef TW_DECLARE_FILE_FORMAT

// Fresh descriptors of the 24 still-image types in table order; with
// all == false only the saveable ones (PNG, JPEG, TARGA, BMP).
std::vector<std::shared_ptr<IFileFormat>> stillImageFormats(bool all);

// Fresh descriptors of the 11 movie types in table order; with all == false
// only the saveable ones (MF_GIF, MF_MP4, MF_APNG, MF_MOV, MF_M4V, MF_AVI).
std::vector<std::shared_ptr<IFileFormat>> movieFormats(bool all);

} // namespace Supported
} // namespace Tilewright
