#pragma once

#include <QDialog>

// The program settings dialog: created for each showing by the title bar's settings image.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner);
};

extern TForm6* Form6;
