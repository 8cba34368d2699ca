/*
 * Shows message boxes and file, font and colour choosers with Qt's widgets and hands back plain
 * results. The choosers and messageBox() run an event loop of their own until the user answers, so
 * other handlers can run before they return; showMessage() returns at once and its box lives on by
 * itself. A chooser that is cancelled gives an empty optional, which callers must tell apart from
 * a choice. The picture chooser decodes its preview anew each time the current file changes.
 */
#include "platform/Dialogs.h"

#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Serves both as the label's fixed side and as the decoding limit, so a scaled picture fits
// without clipping.
constexpr int PreviewSide = 160;

// The picture at `path` shrunk into the preview's square; null when Qt cannot read it (metafiles). Only a
// regular file is read: a FIFO's or a device's open could hold the window for ever.
QPixmap previewOf(const QString& path)
{
    struct stat st;
    // QFile does not close a descriptor handed to it. fd is declared before the file and the
    // reader, so it outlives both.
    const FileDescriptor fd(openRegularFile(encodedName(path).constData(), st));
    QFile file;
    if (!fd.valid() || !file.open(fd.get(), QIODevice::ReadOnly))
        return QPixmap();
    QImageReader reader(&file);
    const QSize size = reader.size();
    // Scaling while decoding spares a full-size pixmap: 4000x3000 becomes 160x120. boundedTo keeps
    // a 40x20 picture from growing to 160x80, and expandedTo saves a 4000x10 one, whose height
    // would come out as 0. A format that does not tell its size beforehand is read unscaled.
    if (size.isValid())
        reader.setScaledSize(
            size.scaled(QSize(PreviewSide, PreviewSide), Qt::KeepAspectRatio).boundedTo(size).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// A button that shows a colour and lets the user choose another.
class ColorButton : public QPushButton {
public:
    ColorButton(const QColor& color, QWidget* parent) : QPushButton(QStringLiteral("Kolor..."), parent)
    {
        setColor(color);
        connect(this, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(m_color, this);
            // Cancelling gives an invalid colour; the old one then stays.
            if (chosen.isValid())
                setColor(chosen);
        });
    }
    QColor color() const { return m_color; }

private:
    void setColor(const QColor& color)
    {
        m_color = color;
        QPixmap swatch(16, 16);
        swatch.fill(color);
        setIcon(swatch);
    }
    QColor m_color;
};

QMessageBox::Icon messageBoxIcon(IDialogs::Icon icon)
{
    // Indexed by the numeric value of Icon, so the order here must follow that enum's; a new
    // enumerator needs its entry at the same position.
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Critical, QMessageBox::Question};
    return icons[static_cast<int>(icon)];
}

} // namespace

IDialogs::Button QtDialogs::messageBox(QWidget* parent, const QString& text, const QString& caption, Icon icon,
                                       int buttons)
{
    QMessageBox::StandardButtons standard;
    if (buttons & Ok)
        standard |= QMessageBox::Ok;
    if (buttons & Cancel)
        standard |= QMessageBox::Cancel;
    if (buttons & Yes)
        standard |= QMessageBox::Yes;
    if (buttons & No)
        standard |= QMessageBox::No;
    QMessageBox box(messageBoxIcon(icon), caption, text, standard, parent);
    // Closing the box without a button counts as Cancel where there is one, and as No in a Yes/No
    // box. With no flag set Qt adds an OK button itself, which the default branch covers.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Cancel;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Ok;
    }
}

void QtDialogs::showMessage(QWidget* parent, const QString& text, const QString& caption, Icon icon)
{
    // On the heap because the box outlives this call; it deletes itself when closed, or goes with
    // its parent if that is destroyed first.
    auto* box = new QMessageBox(messageBoxIcon(icon), caption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const QStringList& filters, const QString& directory)
{
    // Qt expects the filters in one string parted by ";;", and returns an empty path on cancel.
    const QString path = QFileDialog::getOpenFileName(parent, QString(), directory, filters.join(QStringLiteral(";;")));
    return path.isEmpty() ? std::nullopt : std::optional(path);
}

std::optional<QString> QtDialogs::openPicture(QWidget* parent, const QStringList& filters)
{
    // Qt's own dialog, which has room for a preview beside the file list.
    QFileDialog dialog(parent);
    // Set before the layout is asked for: a native dialog would offer no grid to put the preview
    // in.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    auto* preview = new QLabel(&dialog);
    preview->setFixedSize(PreviewSide, PreviewSide);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // columnCount() is the first column past the existing ones, so the preview lands to the right
    // of the file list.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    // A null pixmap clears the label, so a file that cannot be read does not leave the previous
    // picture standing.
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { preview->setPixmap(previewOf(path)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<FontChoice> QtDialogs::chooseFont(QWidget* parent, const FontChoice& initial)
{
    // Qt's font dialog offers underline and strike-out; the text colour gets a button of its own.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Czcionka"));
    auto* fonts = new QFontDialog(initial.font, &dialog);
    fonts->setOptions(QFontDialog::NoButtons);
    // A QFontDialog is a window by default; as a plain widget it can sit in the layout below. Its
    // own buttons are off, since the outer dialog's decide for font and colour together.
    fonts->setWindowFlags(Qt::Widget);
    auto* color = new ColorButton(initial.color, &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addWidget(color, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // currentFont() rather than selectedFont(), which is set only when the font dialog itself is
    // accepted, and here just the outer one is.
    return FontChoice {fonts->currentFont(), color->color()};
}

std::optional<QColor> QtDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    return color.isValid() ? std::optional(color) : std::nullopt;
}
