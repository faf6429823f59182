#pragma once

#include <QUrl>

#include <memory>

namespace Tilewright {

class Buffer;

// Reads local files whole into mapped temporary storage, so that they can be
// decoded from memory while large files stay off the heap. (The still-image
// converter reads its sources through SourceFile, which reads only what the
// decoder needs, after the header was checked.)
class FileReader
{
public:
    // A URL that is not a local file, a missing, unreadable or empty file,
    // and a file that is not a regular one (a named pipe would block the
    // read) give an empty buffer (no storage, size 0); a buffer whose storage
    // could not be mapped is returned without data.
    static Buffer getBufferFromURL(const QUrl &url);
    // The same read into a buffer the caller keeps between reads: its
    // storage is reused when it holds at least the file's size, else buffer
    // is replaced by a larger one (twice the old size when that is larger).
    // Returns the number of bytes read into it; 0 for a missing, unreadable
    // or empty file (buffer is then left as it was) and when no storage can
    // be mapped. Bytes past that count are left over from earlier reads, or
    // zero.
    static long long readIntoBuffer(const QUrl &url, std::unique_ptr<Buffer> &buffer);
};

} // namespace Tilewright
