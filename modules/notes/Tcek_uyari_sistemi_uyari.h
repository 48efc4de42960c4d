#pragma once

#include <QWidget>

class BackgroundDrag;
class QLabel;
class QTextBrowser;
class QToolButton;
class QUrl;

// The alert page: a borderless window with a title bar and the page built
// into alerts.htm. Its links whose address holds "ileti1" ask for today's
// messages, those holding "ileti2" for the messages of the day ahead.
class Tcek_uyari_sistemi_uyari : public QWidget
{
    Q_OBJECT
public:
    explicit Tcek_uyari_sistemi_uyari(QWidget *parent = nullptr);

    // The page the next showing opens.
    void setPagePath(const QString &path) { m_pagePath = path; }
    QString pagePath() const { return m_pagePath; }
    // The title bar text for a moment: "Bugün 13 Aralık 2026 Pazar".
    static QString titleFor(const QDateTime &when);

    QLabel *baslik;
    QToolButton *kapat;
    QTextBrowser *alert_b;

Q_SIGNALS:
    void todayAsked();
    void aheadAsked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void linkClicked(const QUrl &url);

    QString m_pagePath;
    BackgroundDrag *m_drag;
};
