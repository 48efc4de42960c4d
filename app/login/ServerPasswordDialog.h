#pragma once

#include "platform/postgres/ServerDatabase.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for a server's password when the user's password file has none for it.
// The answer is kept in memory by the caller, never written anywhere.
class ServerPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    // refused: the last password typed was not accepted (says so above the field).
    ServerPasswordDialog(const ServerAddress &server, bool refused, QWidget *parent = nullptr);

    QString password() const;

    // Reaches the server as the login does: first through the password file,
    // then asking (again after a refused password) until one is accepted or
    // the user gives up. True with the typed password in *password (empty when
    // the file had it). Every failure is told in Turkish, naming the server.
    static bool connectTo(const ServerAddress &server, QWidget *parent, QString *password);

private:
    QLineEdit *m_password = nullptr;
};
