#pragma once

#include <QHash>
#include <QList>

// The pages a paged list model keeps in memory: at most a fixed number, the
// least recently used one dropped first when another is held.
template <typename Page>
class HeldPages
{
public:
    explicit HeldPages(int limit) : m_limit(limit) { }

    void hold(int number, Page page)
    {
        m_pages.insert(number, std::move(page));
        use(number);
        while (m_recent.size() > m_limit)
            m_pages.remove(m_recent.takeFirst());
    }

    // The page if held (and then counted as just used), else nullptr.
    Page *find(int number)
    {
        const auto found = m_pages.find(number);
        if (found == m_pages.end())
            return nullptr;
        use(number);
        return &*found;
    }

    // Every held page by number, for changes that reach all of them.
    QHash<int, Page> &all() { return m_pages; }

    void clear()
    {
        m_pages.clear();
        m_recent.clear();
    }

private:
    void use(int number)
    {
        if (!m_recent.isEmpty() && m_recent.last() == number)
            return;
        m_recent.removeAll(number);
        m_recent.append(number);
    }

    int m_limit;
    QHash<int, Page> m_pages;
    QList<int> m_recent; // the most recently used last
};
