#pragma once

#include <QFileInfo>

#include "fileops/CopyFixture.h"

namespace qzn::test {

// The main window with the real delete commands over a documents folder, a folder standing
// for the stick's organ folder, the program's own bin and a fake desktop trash.
class DeleteWindow : public CopyWindow {
protected:
    void SetUp() override {
        CopyWindow::SetUp();
        // The folder tree enables File > Delete once it has had the focus.
        w->dirDocs->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->mnuFileDelete->isEnabled());
    }
    void fileDelete() {
        ASSERT_TRUE(w->mnuFileDelete->isEnabled());
        w->mnuFileDelete->trigger();
    }
    // Files with bytes of their own on the stick, listed as the scan lists them.
    void stickFiles(const QMap<QString, QByteArray>& files) {
        for (auto it = files.begin(); it != files.end(); ++it)
            writeAt(tp.home() + "/stick/QUORIN", it.key(), it.value());
        fillThumbdriveList({});
    }
    // The original path of each entry the desktop's trash took, in order.
    QStringList trashed() const {
        QStringList paths;
        for (const auto& [from, to] : tp.trash.moved) paths << from;
        return paths;
    }
    QStringList inTheBin() const { return namesIn(recycleBin()); }
    const ShownBox* box(const QString& title) const {
        for (const ShownBox& b : tp.messageBox.shown())
            if (b.title == title) return &b;
        return nullptr;
    }
};

}  // namespace qzn::test
