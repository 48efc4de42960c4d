#pragma once

#include "data/CompanyList.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Sunucuya Taşı" for the active company kept in a file here, "Dosyaya Taşı"
// for one on a server: asks where (the server's address; its password for this
// move only, never written), moves through the copy service and shows the
// comparison of source and copy. After a move the program must close: the
// company it runs on lives elsewhere now.
class Tsirket_tasi : public QDialog
{
    Q_OBJECT
public:
    explicit Tsirket_tasi(const CompanyRow &row, QWidget *parent = nullptr);

    // For the active company. True when it was moved.
    static bool run(QWidget *parent);
    // Whether a company of this run was moved: closing then asks nothing.
    static bool companyMoved();
    // The menu item's caption for the active company.
    static QString captionForActiveCompany();

    // "Taşı". True when the company was moved.
    bool startMove();
    QString report() const;

private:
    CompanyRow m_row;
    QLineEdit *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_outcome = nullptr;
    QPlainTextEdit *m_report = nullptr;
    QPushButton *m_move = nullptr;
};
