#include "formats/filereader.h"

#include "formats/imageheadercheck.h"
#include "image/buffer.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace Tilewright {

namespace {

// Opens the local file that url names for reading; its size, 0 when it is
// missing, cannot be opened or is empty, and when it is not a regular file
// (a named pipe would block the read) or larger than the reader's limit.
qint64 openForReading(const QUrl &url, QFile &file)
{
    const QString path = QDir::toNativeSeparators(url.toLocalFile());
    if (ImageHeaderCheck::openRegularFile(path, file) != ImageHeaderCheck::Verdict::Plausible)
        return 0;
    return std::max<qint64>(file.size(), 0);
}

} // namespace

Buffer FileReader::getBufferFromURL(const QUrl &url)
{
    // One buffer, one return: the caller gets this storage itself, not a copy.
    QFile file;
    const qint64 size = openForReading(url, file);
    Buffer buffer(size);
    if (size > 0 && buffer.m_data)
        file.read(reinterpret_cast<char *>(buffer.m_data), size);
    return buffer;
}

long long FileReader::readIntoBuffer(const QUrl &url, std::unique_ptr<Buffer> &buffer)
{
    QFile file;
    const qint64 size = openForReading(url, file);
    if (size <= 0)
        return 0;
    if (!buffer || !buffer->m_data || buffer->m_size < size) {
        const long long grown = buffer && buffer->m_data ? 2 * buffer->m_size : 0;
        buffer = std::make_unique<Buffer>(std::max<long long>(size, grown));
    }
    if (!buffer->m_data)
        return 0;
    return std::max<qint64>(file.read(reinterpret_cast<char *>(buffer->m_data), size), 0);
}

} // namespace Tilewright
