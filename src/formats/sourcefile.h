#pragma once

#include "formats/imageheadercheck.h"

#include <FreeImage.h>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace Tilewright {

class Buffer;

// A source image file opened for reading in parts: its first bytes are read
// at once, any other part only when it is asked for. The still-image
// converter tells the format and checks the header from them, so that a file
// it refuses costs a few KiB to read whatever its size, and reads the rest
// only for a file it decodes.
class SourceFile
{
public:
    // How many of the first bytes are read at once (the whole of a smaller
    // file): enough for the header of every format.
    static constexpr long long kHeadBytes = 64 * 1024;

    SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;
    ~SourceFile();

    // Opens the regular file at path as ImageHeaderCheck::openRegularFile
    // does and reads its first bytes; the verdict says why not otherwise.
    // A file whose first bytes cannot be read counts as missing.
    ImageHeaderCheck::Verdict open(const QString &path);

    // The file's size and its first headSize() bytes (min(size, kHeadBytes)).
    long long size() const { return m_size; }
    const unsigned char *head() const { return m_head.data(); }
    long long headSize() const { return (long long)m_head.size(); }

    // The count bytes at offset (count at most kHeadBytes), valid until the
    // next call; null when the file ends before them or the read fails.
    const unsigned char *bytesAt(long long offset, long long count);

    // The format FreeImage recognises in the content, as
    // FreeImage_GetFileTypeFromMemory finds it in the whole file: through
    // io(), FreeImage reads the few bytes it looks at (a TARGA's footer
    // too), not the file.
    FREE_IMAGE_FORMAT format();

    // FreeImage's stream over the whole file, positioned at its start: reads
    // and seeks behave as on a memory stream of the file's bytes. For header
    // loads and format tests.
    FreeImageIO *io();
    fi_handle handle();
    // How far into the file the stream has read since io() was called: the
    // bytes before it are all FreeImage may have looked at.
    long long reach() const { return m_reach; }

    // Reads the file's first count bytes into buffer: its storage is reused
    // when it holds at least count bytes, else buffer is replaced by a
    // larger one (twice the old size when that is larger). Returns the
    // number of bytes read into it; 0 when no storage can be mapped. Bytes
    // past that count are left over from earlier reads, or zero.
    long long readInto(std::unique_ptr<Buffer> &buffer, long long count);

private:
    // Reads count bytes at offset into out; how many the file gave.
    long long readAt(long long offset, unsigned char *out, long long count);

    static unsigned readProc(void *buffer, unsigned size, unsigned count, fi_handle handle);
    static unsigned writeProc(void *buffer, unsigned size, unsigned count, fi_handle handle);
    static int seekProc(fi_handle handle, long offset, int origin);
    static long tellProc(fi_handle handle);

    QFile m_file;
    long long m_size = 0;
    std::vector<unsigned char> m_head;
    // The last part read past the head by bytesAt.
    std::vector<unsigned char> m_window;
    long long m_windowAt = 0;
    // The position of the stream that io() gives.
    long long m_position = 0;
    long long m_reach = 0;
    FreeImageIO m_io;
};

} // namespace Tilewright
