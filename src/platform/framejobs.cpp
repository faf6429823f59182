#include "platform/framejobs.h"

#include <QRunnable>

#include <algorithm>
#include <deque>

namespace Tilewright {

namespace {

std::mutex &boardMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::deque<std::shared_ptr<FrameJobs::Helped>> &board()
{
    static std::deque<std::shared_ptr<FrameJobs::Helped>> requests;
    return requests;
}

// What a pool thread started by startHelper runs: the oldest request on the
// board, if any is left.
void takeRequest()
{
    std::shared_ptr<FrameJobs::Helped> loop;
    {
        std::lock_guard<std::mutex> lock(boardMutex());
        if (board().empty())
            return;
        loop = std::move(board().front());
        board().pop_front();
        loop->enter();
    }
    loop->help();
}

// The one runnable every helper is started with: never deleted and holding
// nothing, so no memory passes between threads through it, only through the
// board.
class BoardReader : public QRunnable
{
public:
    BoardReader() { setAutoDelete(false); }
    void run() override { takeRequest(); }
};

QRunnable *boardReader()
{
    static BoardReader *const reader = new BoardReader;
    return reader;
}

} // namespace

bool FrameJobs::startHelper(const std::shared_ptr<Helped> &loop)
{
    {
        std::lock_guard<std::mutex> lock(boardMutex());
        board().push_back(loop);
    }
    if (QThreadPool::globalInstance()->tryStart(boardReader()))
        return true;
    // The request goes again (or, when a helper of another loop took it,
    // that loop's request is left for its own withdraw).
    std::lock_guard<std::mutex> lock(boardMutex());
    auto &requests = board();
    const auto found = std::find(requests.rbegin(), requests.rend(), loop);
    if (found != requests.rend())
        requests.erase(std::next(found).base());
    return false;
}

void FrameJobs::withdraw(const Helped *loop)
{
    std::lock_guard<std::mutex> lock(boardMutex());
    auto &requests = board();
    requests.erase(std::remove_if(requests.begin(), requests.end(),
                                  [loop](const std::shared_ptr<Helped> &request) {
                                      return request.get() == loop;
                                  }),
                   requests.end());
}

} // namespace Tilewright
