#pragma once

#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace Tilewright {

// A small stock of objects that keep state between uses (a still-image
// converter with its last picture and storage), lent to one job at a time:
// jobs running at once never share one, and a job mostly gets the object the
// previous job on any thread gave back, with its storage. At most as many
// objects exist as jobs ran at the same time; they go with the stock.
template <class T>
class Leases
{
public:
    class Lease
    {
    public:
        Lease(Leases &owner, std::unique_ptr<T> object)
            : m_owner(owner), m_object(std::move(object))
        {
        }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ~Lease() { m_owner.giveBack(std::move(m_object)); }
        T &operator*() const { return *m_object; }
        T *operator->() const { return m_object.get(); }

    private:
        Leases &m_owner;
        std::unique_ptr<T> m_object;
    };

    // The object given back last, or a new one.
    Lease take()
    {
        return take([](const T &) { return false; });
    }

    // The object given back last of those that prefer(object) is true for;
    // else the one given back last, or a new one. prefer is called with the
    // stock's lock held.
    template <class Prefer>
    Lease take(Prefer &&prefer)
    {
        std::unique_ptr<T> object;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_free.empty()) {
                auto chosen = std::prev(m_free.end());
                for (auto it = m_free.rbegin(); it != m_free.rend(); ++it) {
                    if (prefer(static_cast<const T &>(**it))) {
                        chosen = std::prev(it.base());
                        break;
                    }
                }
                object = std::move(*chosen);
                m_free.erase(chosen);
            }
        }
        if (!object)
            object = std::make_unique<T>();
        return Lease(*this, std::move(object));
    }

private:
    void giveBack(std::unique_ptr<T> object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(std::move(object));
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<T>> m_free;
};

} // namespace Tilewright
