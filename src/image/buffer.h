#pragma once

#include <QTemporaryFile>

namespace Tilewright {

// A block of zero-initialised bytes kept in a temporary file of its own,
// mapped read-write into memory. Copies get files of their own.
//
// Users read m_data and m_size directly and test m_data (never m_size)
// before touching the bytes: after a failed open or map m_data is null while
// m_size may still hold the count asked for.
//
// Each live buffer with storage keeps one open file descriptor.
class Buffer
{
public:
    explicit Buffer(long long count = 0);
    Buffer(Buffer const &other);
    Buffer &operator=(Buffer const &other);
    ~Buffer();

    // Replaces the mapping by a zeroed one of count bytes over this buffer's
    // own file. A count of 0 changes nothing.
    void init(long long count);

    // Writes count bytes at offset through the file's handle rather than the
    // mapping (they show in m_data at once). False without storage, outside
    // the buffer, or when the write fails.
    bool write(long long offset, const void *data, long long count);
    // Reads count bytes at offset through the file's handle into data, which
    // leaves the mapping's pages untouched. False without storage, outside
    // the buffer, or when the read fails.
    bool read(long long offset, void *data, long long count) const;

    // How many storage requests made on the calling thread have failed so
    // far (a temporary file that could not be opened, grown or mapped: a
    // missing or full temporary folder). Callers compare it before and after
    // a piece of work to tell a storage failure from a bad input file.
    static unsigned long long storageFailures();

    // Bytes of every buffer's storage mapped in the process now, and the
    // most mapped at once since the last resetPeakBytes(): what the
    // process's images and file reads hold, counted as they are mapped and
    // unmapped.
    static long long liveBytes();
    static long long peakBytes();
    static void resetPeakBytes();

    QTemporaryFile m_file;
    unsigned char *m_data = nullptr;
    long long m_size = 0;

private:
    long long m_mappedSize = 0; // length of the current mapping
    bool open();
    bool map(long long count, const unsigned char *initial);
    void release();
};

} // namespace Tilewright
