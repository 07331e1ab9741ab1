/*
 * Builds the about box: a fixed-size dialog of labels placed in twips under a logo drawn at run
 * time. Form_Load fills in the version line, showEvent centres the box on its screen, and
 * keyPressEvent swallows Esc. Every text label comes from makeAboutLabel, which gives it plain
 * text, centred alignment and a font from labelFont. The seven lblTitle entries share one object
 * name and are told apart by their Index property.
 */
#include "shell/frmAbout.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "shell/CodeModule.h"
#include "widgets/Twips.h"

namespace qzn {

namespace {

constexpr double kAboutClientWidth = 9600;
constexpr double kAboutClientHeight = 5670;
constexpr double kLogoHeight = 1920;

QFont labelFont(double points, bool italic = false) {
    QFont font;
    // The first of these families that is installed is used; if neither is, the style hint picks
    // some sans serif.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setItalic(italic);
    return font;
}

QLabel* makeAboutLabel(QWidget* parent, const char* name, const QString& text, double points,
                       double left, double top, double width, double height, bool italic = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Plain text, so no caption can be read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(labelFont(points, italic));
    placeInTwips(l, left, top, width, height);
    return l;
}

// The program's logo, drawn rather than shipped so the build needs no picture files: a band
// bearing the program's name.
QPixmap logo(QSize size) {
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient band(0, 0, size.width(), 0);
    band.setColorAt(0.0, QColor(0x1F, 0x3A, 0x5F));
    band.setColorAt(1.0, QColor(0x4F, 0x8F, 0xBF));
    p.fillRect(picture.rect(), band);
    p.setPen(QColor(0xFF, 0xFF, 0xE0));
    p.setFont(labelFont(36));
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("QUORIN"));
    return picture;
}

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString());
    // The fixed size is the client area's; the window frame adds to it from outside.
    setFixedSize(twipsToPixels(kAboutClientWidth), twipsToPixels(kAboutClientHeight));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    placeInTwips(Image1, 0, 0, kAboutClientWidth, kLogoHeight);
    // The pixmap is drawn at the label's pixel size once placeInTwips has sized it, so the picture
    // already fits and setScaledContents has nothing to stretch.
    Image1->setPixmap(logo(Image1->size()));

    // Each label sits under the one before it. The first top, 1920, equals the logo's height, so
    // the title starts right below the picture.
    lblTitle[0] =
        makeAboutLabel(this, "lblTitle", QStringLiteral("FILE MANAGER"), 30, 120, 1920, 9375, 615);
    lblVersion =
        makeAboutLabel(this, "lblVersion", QStringLiteral("Version:"), 12, 120, 2520, 9375, 375);
    lblTitle[1] = makeAboutLabel(this, "lblTitle", QStringLiteral("Written by the Quorin author"),
                                 15, 120, 3000, 9375, 375);
    lblTitle[5] = makeAboutLabel(this, "lblTitle", QStringLiteral("of Kestovan Services"), 12, 120,
                                 3360, 9375, 375);
    lblTitle[2] = makeAboutLabel(this, "lblTitle",
                                 QStringLiteral("Copyright (c) 2021 Kestovan Services. All rights "
                                                "reserved."),
                                 9.75, 0, 3720, 9615, 375, /*italic=*/true);
    lblTitle[3] = makeAboutLabel(this, "lblTitle",
                                 QStringLiteral("For help, write to support@kestovan.example"), 12,
                                 120, 4080, 9375, 375);
    lblTitle[6] = makeAboutLabel(
        this, "lblTitle",
        QStringLiteral(
            "Donations are welcome through your payment service: donate@kestovan.example"),
        12, 120, 4560, 9375, 375);
    lblTitle[4] =
        makeAboutLabel(this, "lblTitle",
                       QStringLiteral("The organ names used here are trademarks of the firms "
                                      "that own them."),
                       9.75, 1680, 5040, 6255, 495);
    lblTitle[4]->setWordWrap(true);
    // The slots above are filled out of index order; by this point all seven, 0 to 6, are set.
    for (int i = 0; i < 7; ++i) lblTitle[i]->setProperty("Index", i);
}

void frmAbout::Form_Load() {
    lblVersion->setText(QStringLiteral("Version: ") + CodeModule::ProgramVersionText());
}

// Centred on the screen, not over the main window.
void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The parent's screen when there is a parent, otherwise the primary screen.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The frame size is read after the base showEvent, so title bar and border count. An outer
    // size of 640 by 400 on an area centred at (960, 540) moves to (640, 340).
    const QSize outer = frameGeometry().size();
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

// The box has no cancel button, so Esc closes nothing; the close box does.
void frmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Accepted here so that the base dialog never sees Esc, which would reject the dialog and
        // close it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace qzn
