/*
 * Serves a regular file's bytes to the header checks and to FreeImage. open keeps the first
 * kHeadBytes in memory; bytesAt hands out slices from that head or from a second window of up to
 * kHeadBytes that is read on demand. The FreeImageIO callbacks read at a position of their own,
 * from the head when it covers the bytes and through pread otherwise. m_position is shared by
 * format, io and the callbacks, so format and io set it back to zero; io also clears m_reach, the
 * furthest point reads have got to.
 */
#include "formats/sourcefile.h"

#include "image/buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Tilewright {

// Each callback casts the fi_handle from handle() back to this object.
SourceFile::SourceFile()
    : m_io{readProc, writeProc, seekProc, tellProc}
{
}

SourceFile::~SourceFile() = default;

ImageHeaderCheck::Verdict SourceFile::open(const QString &path)
{
    // Cleared first so that a failed open leaves nothing of an earlier file behind.
    m_size = 0;
    m_head.clear();
    m_window.clear();
    m_position = 0;
    const ImageHeaderCheck::Verdict verdict = ImageHeaderCheck::openRegularFile(path, m_file);
    if (verdict != ImageHeaderCheck::Verdict::Plausible)
        return verdict;
    m_size = std::max<qint64>(m_file.size(), 0);
    m_head.resize(std::size_t(std::min(m_size, kHeadBytes)));
    // A short read of the head, for instance a file that shrank since its size was taken, counts
    // as Missing; closing the file makes later readAt calls return 0.
    if (readAt(0, m_head.data(), headSize()) != headSize()) {
        m_file.close();
        m_size = 0;
        m_head.clear();
        return ImageHeaderCheck::Verdict::Missing;
    }
    return verdict;
}

long long SourceFile::readAt(long long offset, unsigned char *out, long long count)
{
    // pread leaves the QFile's own position alone, so reads at any offsets do not disturb each
    // other; it retries on EINTR and stops at end of file, so the count returned may be short.
    const int fd = m_file.handle();
    if (fd < 0)
        return 0;
    long long done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, std::size_t(count - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

const unsigned char *SourceFile::bytesAt(long long offset, long long count)
{
    // offset > m_size - count avoids overflowing offset + count. With size 100, offset 90 and
    // count 20: 90 > 80, so the result is null.
    if (offset < 0 || count < 0 || count > kHeadBytes || offset > m_size - count)
        return nullptr;
    if (offset + count <= headSize())
        return m_head.data() + offset;
    if (offset >= m_windowAt && offset + count <= m_windowAt + (long long)m_window.size())
        return m_window.data() + (offset - m_windowAt);
    // Refilling overwrites the window, so a pointer from an earlier window call no longer shows
    // its old bytes.
    m_window.resize(std::size_t(std::min(kHeadBytes, m_size - offset)));
    m_windowAt = offset;
    const long long got = readAt(offset, m_window.data(), (long long)m_window.size());
    m_window.resize(std::size_t(got));
    return got >= count ? m_window.data() : nullptr;
}

FREE_IMAGE_FORMAT SourceFile::format()
{
    m_position = 0;
    const FREE_IMAGE_FORMAT found = FreeImage_GetFileTypeFromHandle(&m_io, handle(), 0);
    m_position = 0;
    return found;
}

FreeImageIO *SourceFile::io()
{
    m_position = 0;
    m_reach = 0;
    return &m_io;
}

fi_handle SourceFile::handle()
{
    return static_cast<fi_handle>(this);
}

long long SourceFile::readInto(std::unique_ptr<Buffer> &buffer, long long count)
{
    // The buffer is reused when large enough; otherwise it grows to at least twice its old size
    // (10 MiB needing 12 becomes 20 MiB), and a failed allocation leaves m_data null.
    count = std::min(count, m_size);
    if (count <= 0)
        return 0;
    if (!buffer || !buffer->m_data || buffer->m_size < count) {
        const long long grown = buffer && buffer->m_data ? 2 * buffer->m_size : 0;
        buffer = std::make_unique<Buffer>(std::max(count, grown));
    }
    if (!buffer->m_data)
        return 0;
    const long long fromHead = std::min(count, headSize());
    std::memcpy(buffer->m_data, m_head.data(), std::size_t(fromHead));
    return fromHead + readAt(fromHead, buffer->m_data + fromHead, count - fromHead);
}

// The stream behaves as FreeImage's memory stream over the file's bytes: a
// read of an item that the end cuts short copies what is left, moves to the
// end and is not counted; a seek may go past the end, not before the start.
unsigned SourceFile::readProc(void *buffer, unsigned size, unsigned count, fi_handle handle)
{
    auto *file = static_cast<SourceFile *>(handle);
    auto *out = static_cast<unsigned char *>(buffer);
    unsigned items = 0;
    for (; items < count; ++items) {
        const long long left = file->m_size - file->m_position;
        // With size 4 and 3 bytes left, the 3 are copied, the position goes to the end, and the
        // item is not counted.
        if (left < (long long)size) {
            if (left > 0) {
                const long long at = file->m_position;
                if (at + left <= file->headSize())
                    std::memcpy(out, file->m_head.data() + at, std::size_t(left));
                else
                    file->readAt(at, out, left);
            }
            file->m_position = file->m_size;
            file->m_reach = file->m_size;
            break;
        }
        const long long at = file->m_position;
        if (at + size <= file->headSize()) {
            std::memcpy(out, file->m_head.data() + at, size);
        } else if (file->readAt(at, out, size) != (long long)size) {
            file->m_position = file->m_size;
            file->m_reach = file->m_size;
            break;
        }
        file->m_position += size;
        file->m_reach = std::max(file->m_reach, file->m_position);
        out += size;
    }
    return items;
}

// Writing is refused: no item is ever written.
unsigned SourceFile::writeProc(void *, unsigned, unsigned, fi_handle)
{
    return 0;
}

int SourceFile::seekProc(fi_handle handle, long offset, int origin)
{
    auto *file = static_cast<SourceFile *>(handle);
    const long long base = origin == SEEK_CUR ? file->m_position
                           : origin == SEEK_END ? file->m_size
                                                : 0;
    // A seek before the start fails and leaves the position unchanged. Past the end is allowed; a
    // later read then moves to the end and counts no item.
    if (base + offset < 0)
        return -1;
    file->m_position = base + offset;
    return 0;
}

long SourceFile::tellProc(fi_handle handle)
{
    return long(static_cast<SourceFile *>(handle)->m_position);
}

} // namespace Tilewright
