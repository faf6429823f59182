#include "image/buffer.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace Tilewright {

namespace {

// Storage requests of this thread that found no storage (see
// Buffer::storageFailures).
thread_local unsigned long long t_storageFailures = 0;

// Bytes mapped by all buffers now and at most (see Buffer::liveBytes).
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void countMapped(long long count)
{
    const long long live = g_liveBytes.fetch_add(count, std::memory_order_relaxed) + count;
    long long peak = g_peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

// pwrite until all count bytes are written; false on any error (a full disk
// gives ENOSPC here).
bool writeAll(int fd, const unsigned char *data, long long count, long long offset)
{
    while (count > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(count), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        offset += n;
        count -= n;
    }
    return true;
}

bool writeZeros(int fd, long long count)
{
    static const unsigned char zeros[64 * 1024] = {};
    for (long long offset = 0; offset < count; offset += static_cast<long long>(sizeof zeros)) {
        if (!writeAll(fd, zeros, std::min<long long>(sizeof zeros, count - offset), offset))
            return false;
    }
    return true;
}

} // namespace

Buffer::Buffer(long long count)
{
    if (count <= 0)
        return;
    m_size = count;
    if (open())
        map(count, nullptr);
}

Buffer::Buffer(Buffer const &other)
    : m_size(other.m_size > 0 ? other.m_size : 0)
{
    // A copy of a buffer without storage has no storage either.
    if (other.m_size <= 0 || !other.m_data)
        return;
    if (open())
        map(other.m_size, other.m_data);
}

Buffer &Buffer::operator=(Buffer const &other)
{
    if (this == &other)
        return *this;
    release();
    m_size = 0;
    if (other.m_size <= 0 || !other.m_data || !open())
        return *this;
    if (map(other.m_size, other.m_data))
        m_size = other.m_size;
    return *this;
}

Buffer::~Buffer()
{
    release();
}

void Buffer::init(long long count)
{
    if (count <= 0)
        return;
    release();
    m_size = count;
    if (open())
        map(count, nullptr);
}

bool Buffer::write(long long offset, const void *data, long long count)
{
    if (!m_data || offset < 0 || count < 0 || offset + count > m_size)
        return false;
    return writeAll(m_file.handle(), static_cast<const unsigned char *>(data), count, offset);
}

bool Buffer::read(long long offset, void *data, long long count) const
{
    if (!m_data || offset < 0 || count < 0 || offset + count > m_size)
        return false;
    const int fd = m_file.handle();
    unsigned char *out = static_cast<unsigned char *>(data);
    while (count > 0) {
        const ssize_t n = ::pread(fd, out, static_cast<size_t>(count), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        offset += n;
        count -= n;
    }
    return true;
}

bool Buffer::open()
{
    if (m_file.isOpen())
        return true;
    // Qt reports a missing temporary folder as an empty path, and its default
    // template then creates the file in the root folder: refuse that before
    // opening. The file's name is never asked for: on Linux the file is made
    // with O_TMPFILE and has no name until someone asks, and a named file
    // would outlive a crash in the temporary folder.
    if (QDir::tempPath().isEmpty() || !m_file.open()) {
        ++t_storageFailures;
        return false;
    }
    return true;
}

bool Buffer::map(long long count, const unsigned char *initial)
{
    m_data = nullptr;
    const int fd = m_file.handle();
    if (fd < 0 || !m_file.resize(count)) {
        ++t_storageFailures;
        return false;
    }
    // Every byte is written through the handle before mapping: that zeroes
    // what an earlier mapping left in a reopened file, and it reserves the
    // file's space now, so that a full disk fails here instead of raising
    // SIGBUS at the first write through the mapping. Unlike a block
    // preallocation it leaves short-lived files to delayed allocation, and
    // the pages are already cached when the mapping is first read.
    const bool written = initial ? writeAll(fd, initial, count, 0) : writeZeros(fd, count);
    // Mapped through the descriptor itself: QFile::map judges the size from
    // metadata it cached before the resize of a reopened file.
    if (written) {
        void *mapped = ::mmap(nullptr, static_cast<size_t>(count), PROT_READ | PROT_WRITE,
                              MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) {
            m_data = static_cast<unsigned char *>(mapped);
            m_mappedSize = count;
            countMapped(count);
        }
    }
    if (!m_data) {
        m_file.resize(0);
        ++t_storageFailures;
        return false;
    }
    return true;
}

unsigned long long Buffer::storageFailures()
{
    return t_storageFailures;
}

long long Buffer::liveBytes()
{
    return g_liveBytes.load(std::memory_order_relaxed);
}

long long Buffer::peakBytes()
{
    return g_peakBytes.load(std::memory_order_relaxed);
}

void Buffer::resetPeakBytes()
{
    g_peakBytes.store(g_liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void Buffer::release()
{
    if (m_data) {
        ::munmap(m_data, static_cast<size_t>(m_mappedSize));
        countMapped(-m_mappedSize);
        m_data = nullptr;
        m_mappedSize = 0;
    }
    if (m_file.isOpen())
        m_file.close();
}

} // namespace Tilewright
