#pragma once

#include "image/buffer.h"
#include "image/limits.h"

#include <FreeImage.h>
#include <QFile>
#include <QString>

#include <memory>

namespace Tilewright {

class SourceFile;

// Guards FreeImage against source files that would make it block, crash,
// allocate far more than the file could fill, or hand back pixels it never
// read.
//
// Before a file is opened: only a regular file (after symbolic links) of at
// most kMaxFileBytes is read; a named pipe, a device or a socket is never
// opened in a way that could block.
//
// Before a file's bytes are decoded: the header is read (by hand for PNG, BMP,
// TARGA, PSD and PBM, PGM, PPM; through FreeImage's header-only load for the
// other formats that offer one) and the file is refused when
// - a side is above kMaxSide or the picture above kMaxPixels pixels;
// - the file is too small for the picture its header claims: an uncompressed
//   BMP or TARGA needs width x height x bytes per pixel, a run-length TARGA
//   one packet per 128 pixels, a binary PBM, PGM or PPM its samples' bytes
//   and a text one a byte per sample, and deflate (PNG) packs at most about
//   1032 bytes into one;
// - a PNG chunk's length runs past the end of the file, or its type is not
//   four letters (the decoder fails on it);
// - a TARGA header describes a layout FreeImage does not read safely;
// - a PSD section, layer record or channel runs past what holds it.
// A run-length TARGA that passes is expanded here into an uncompressed one,
// which FreeImage then decodes: its own run-length reader writes past the
// end of its bitmap on some files.
//
// The checks run in two passes. The first looks at an open file before it is
// read: at its first bytes, its size and, for PNG, the length and type of
// every chunk; it refuses what it can tell from them (every refusal for PNG
// and BMP, the picture's size and the header for the others) and tells how
// much of the file the decoder reads. The second looks at the bytes read
// for the decode, all of them, as a file may have changed in between.
//
// The decoder reads nothing of a PNG after its IEND. A PNG may go on past
// it, as may every other format past its picture, so a file is never refused
// for its size alone.
class ImageHeaderCheck
{
public:
    // Largest source file read (1 GiB).
    static constexpr long long kMaxFileBytes = 1ll << 30;
    // Largest picture decoded: 2^28 pixels (1 GiB as 32-bit pixels).
    static constexpr unsigned long long kMaxPixels = 1ull << 28;
    // Longest side an image can have.
    static constexpr unsigned kMaxSide = maxImageSide;

    enum class Verdict {
        Plausible,   // go on and decode
        Missing,     // no such file (or it cannot be opened): an ordinary failure
        NotAFile,    // a named pipe, a device, a socket, a folder
        FileTooLarge,// above kMaxFileBytes
        Damaged,     // the header claims more than the file holds, or is broken
        TooManyPixels, // a side above kMaxSide or more than kMaxPixels pixels
    };

    // Opens the file at path read-only into file when it is a regular file
    // of at most kMaxFileBytes; the verdict says why not otherwise (file is
    // then closed). Never blocks on a named pipe.
    static Verdict openRegularFile(const QString &path, QFile &file);

    // Checks data, the whole content of a file that FreeImage recognised as
    // format, before it is decoded. first, the first pass on the same file:
    // a header-only load it made is not made again when data starts with
    // the bytes that load read (FreeImage would tell its failure twice).
    ImageHeaderCheck(FREE_IMAGE_FORMAT format, const unsigned char *data, long long size,
                     const ImageHeaderCheck *first = nullptr);
    // The first pass, on a file that FreeImage recognised as format, before
    // it is read.
    ImageHeaderCheck(FREE_IMAGE_FORMAT format, SourceFile &file);

    Verdict verdict() const { return m_verdict; }
    bool plausible() const { return m_verdict == Verdict::Plausible; }
    // Why the file was refused, in words for an error record; empty when
    // plausible.
    QString reason() const { return m_reason; }
    // The bytes to decode in place of the file's own: the expanded form of a
    // run-length TARGA; null when the file's own bytes are decoded.
    const Buffer *replacement() const { return m_replacement.get(); }
    // How many of the file's first bytes the decoder reads: for a PNG up to
    // the end of IEND; else the whole file.
    long long bytesToDecode() const { return m_decodeBytes; }

    // Why a picture of width x height is refused (a side above kMaxSide,
    // more than kMaxPixels pixels); empty when it is within the limits.
    static QString sizeRefusal(unsigned long long width, unsigned long long height);

    // For a PNG of grey below 8 bits with a tRNS chunk: its transparent grey
    // widened to 8 bits (the value FreeImage's decode holds); else -1.
    int pngGreyKey() const { return m_pngGreyKey; }

    // A record title and description for a refusal of the file at path.
    static QString title(Verdict verdict);
    static QString description(Verdict verdict, const QString &path, const QString &reason);

private:
    void refuse(Verdict verdict, const QString &reason);
    bool checkSize(unsigned long long width, unsigned long long height);
    // bytesAt(offset, count): the count bytes at offset, or null past the
    // end of the file of size bytes.
    template <class BytesAt>
    void checkPng(BytesAt &&bytesAt, long long size);
    // Reads only the first 34 bytes of data (or all of a smaller file).
    void checkBmp(const unsigned char *data, long long size);
    // walk: the run-length packets too (data then holds the whole file);
    // else only the first 18 bytes of data are read.
    void checkTarga(const unsigned char *data, long long size, bool walk);
    void checkPnm(FREE_IMAGE_FORMAT format, const unsigned char *data, long long size,
                  const ImageHeaderCheck *first);
    // The first pass for PBM, PGM, PPM and for the formats of checkOther:
    // the picture's size from FreeImage's header-only load of the file.
    void checkHeaderOnly(FREE_IMAGE_FORMAT format, SourceFile &file);
    // FreeImage's header-only load of data as format, or first's when it
    // read the same bytes; false when it failed.
    bool headerOnly(FREE_IMAGE_FORMAT format, const unsigned char *data, long long size,
                    const ImageHeaderCheck *first, unsigned long long &width,
                    unsigned long long &height, FREE_IMAGE_TYPE &type) const;
    // Reads only the first 26 bytes of data (or all of a smaller file).
    bool checkPsdHeader(const unsigned char *data, long long size);
    void checkPsd(const unsigned char *data, long long size);
    bool checkPsdLayers(const unsigned char *data, unsigned long long at,
                        unsigned long long sectionLength);
    void checkPsdPicture(const unsigned char *data, long long size, unsigned long long at);
    void checkOther(FREE_IMAGE_FORMAT format, const unsigned char *data, long long size,
                    const ImageHeaderCheck *first);

    Verdict m_verdict = Verdict::Plausible;
    QString m_reason;
    std::unique_ptr<Buffer> m_replacement;
    int m_pngGreyKey = -1;
    long long m_decodeBytes = 0;
    // The first pass's header-only load: of which format and file size,
    // whether it gave a picture and of what size and type, and the bytes
    // it read (the file's first m_headerReach, or null when they are not
    // all in the file's head).
    FREE_IMAGE_FORMAT m_headerFormat = FIF_UNKNOWN;
    long long m_headerFileSize = -1;
    bool m_headerLoaded = false;
    unsigned long long m_headerWidth = 0;
    unsigned long long m_headerHeight = 0;
    FREE_IMAGE_TYPE m_headerType = FIT_UNKNOWN;
    const unsigned char *m_headerBytes = nullptr;
    long long m_headerReach = 0;
};

} // namespace Tilewright
