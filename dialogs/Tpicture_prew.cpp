/*
 * A frameless modal picture viewer on a grey border. loadPicture reads the file with its stored
 * orientation applied and shrinks it to the primary screen only when it is larger. It then sizes
 * the label to the image and the dialog to the image plus the border. showPicture builds a local
 * viewer, returns false without showing anything when the file cannot be read, and otherwise runs
 * it modally. The viewer centres itself on show. Escape, a right click or a double-click close it,
 * and presses with other buttons drag it.
 */
#include "dialogs/Tpicture_prew.h"

#include "dialogs/ModalRunner.h"
#include "platform/widgets/ScreenKeys.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Width in pixels of the grey border on each side.
constexpr int kFrame = 2;
}

Tpicture_prew::Tpicture_prew(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("picture_prew"));
    setWindowTitle(QStringLiteral("Resim Gösterici"));
    setStyleSheet(QStringLiteral("#picture_prew { background: #808080; }"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleName(QStringLiteral("Resim"));
    Image1->setStyleSheet(QStringLiteral("background: white;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    layout->addWidget(Image1);
    ScreenKeys::closeOnF12(this);
}

bool Tpicture_prew::loadPicture(const QString &file)
{
    QImageReader reader(file);
    // Orientation stored in the file is applied, so rotated photos appear upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Shown at its own size, unless it would not fit on the screen at all.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Room is the available screen less the border. E.g. 1920x1040 gives 1916x1036, and a
        // 3000x2000 image is then scaled to 1554x1036.
        const QSize room = screen->availableGeometry().size() - QSize(2 * kFrame, 2 * kFrame);
        if (image.width() > room.width() || image.height() > room.height())
            image = image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->setFixedSize(image.size());
    // The dialog is the image plus 2 * kFrame each way, e.g. a 400x300 image gives a 404x304
    // window.
    setFixedSize(image.size() + QSize(2 * kFrame, 2 * kFrame));
    return true;
}

bool Tpicture_prew::showPicture(const QString &file, QWidget *parent)
{
    Tpicture_prew viewer(parent);
    if (!viewer.loadPicture(file))
        return false;
    runModal(&viewer);
    return true;
}

void Tpicture_prew::showEvent(QShowEvent *event)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void Tpicture_prew::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tpicture_prew::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        reject();
        return;
    }
    // Any press other than a right click starts a drag, with the cursor offset kept fixed.
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Tpicture_prew::mouseMoveEvent(QMouseEvent *event)
{
    // Moves while any button is held; the drag ends on release.
    if (m_dragging && event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void Tpicture_prew::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void Tpicture_prew::mouseDoubleClickEvent(QMouseEvent *)
{
    reject();
}
