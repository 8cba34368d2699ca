#pragma once

#include <QLineEdit>

// A line edit that always shows its whole text: when the text is wider than the edit at its designed
// font, the font gets just as much smaller as needed (never larger than designed).
class FittedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FittedLineEdit(QWidget* parent = nullptr);

    // The pixel size the text is drawn at now.
    int fittedPixelSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitText();
    // Width the text may take inside the frame and margins.
    int textRoom() const;

    QFont m_designedFont; // the font set from outside
    int m_fittedPixelSize = 0; // 0 while the designed font fits
    bool m_fitting = false;
};
