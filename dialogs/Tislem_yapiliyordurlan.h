#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

// The progress notice: a borderless panel above the other windows, centred on
// the screen, with a bold text and a thin green bar. A press on the panel or
// its text drags it. Shown through ProgressNotice.
class Tislem_yapiliyordurlan : public QWidget
{
    Q_OBJECT
public:
    explicit Tislem_yapiliyordurlan(QWidget *parent = nullptr);

    static Tislem_yapiliyordurlan *instance();

    QLabel *Bilgi;
    QProgressBar *ilerle;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// Shows the progress notice over a walk of `maximum` rows for as long as the
// guard lives, and closes it on every way out of the scope. With no rows the
// notice is not shown at all. step() advances the bar and lets the windows
// repaint; user input is kept for later. The given widgets are disabled
// meanwhile.
class ProgressNotice
{
public:
    ProgressNotice(const QString &text, int maximum, const QList<QWidget *> &disable = {});
    ~ProgressNotice();
    ProgressNotice(const ProgressNotice &) = delete;
    ProgressNotice &operator=(const ProgressNotice &) = delete;

    void step();
    // Sets the bar to `done` (at most its maximum) and lets the windows
    // repaint, no more often than a repaint is worth: a long pass may call it
    // for every row it reads without being slowed down. User input is kept
    // for later.
    void advanceTo(int done);
    bool isShown() const { return m_shown; }

private:
    bool m_shown = false;
    QElapsedTimer m_sinceEvents;
    QList<QPointer<QWidget>> m_disabled;
};
