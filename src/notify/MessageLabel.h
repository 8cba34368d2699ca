#pragma once

#include <QWidget>

// The lines of a message, drawn on the parent's background: each line centred across the width, the
// block centred in the height (moved down by half of the height that is left, the half truncated), no
// wrapping, so a line wider than the label is cut at both edges. An ampersand underlines the character
// after it and is not shown; two ampersands show one.
class MessageLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit MessageLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text's lines: split at its line breaks, so a text that ends in a break ends in an empty line.
    QStringList lines() const;
    // The top of the first line.
    int textTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
