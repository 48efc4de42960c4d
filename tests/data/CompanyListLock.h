#pragma once

#include "data/Session.h"
#include "platform/sqlite/Database.h"

#include <QSqlQuery>

// A second connection holding the write lock on the company list, as another
// program in the middle of a write would: every write to kblg waits out the
// busy timeout and fails, while reads go on.
class CompanyListLock
{
public:
    CompanyListLock()
    {
        QString error;
        m_held = Database::open(session().dataDir() + QStringLiteral("/kblg.db"), &error, kName)
            && QSqlQuery(Database::connection(kName)).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~CompanyListLock() { release(); }
    CompanyListLock(const CompanyListLock &) = delete;
    CompanyListLock &operator=(const CompanyListLock &) = delete;

    bool isHeld() const { return m_held; }
    void release()
    {
        if (m_held)
            QSqlQuery(Database::connection(kName)).exec(QStringLiteral("ROLLBACK"));
        m_held = false;
        Database::close(kName);
    }

private:
    static inline const QString kName = QStringLiteral("kblg-lock");
    bool m_held = false;
};
