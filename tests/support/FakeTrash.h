#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <vector>

#include "platform/files/Trash.h"

namespace qzn::test {

// A trash folder of its own: an entry moved in lands in `folder`/files under its own name
// (with " (n)" before a taken one, as desktops do), so a test can find it and its bytes.
// It refuses what the real trash refuses (a missing entry, one that cannot be moved) and
// every path a test lists in `refuse`.
class FakeTrash : public Trash {
public:
    QString folder;
    QSet<QString> refuse;
    // The original path and the place in the trash of each entry moved in, in order.
    std::vector<std::pair<QString, QString>> moved;
    // When set, what is not refused goes to this trash instead (the real one, for a test of
    // it through the program's commands), recorded without a place.
    Trash* passTo = nullptr;

    bool moveToTrash(const QString& path, QString* reason = nullptr) override {
        const QFileInfo entry(path);
        if (passTo && !refuse.contains(path)) {
            if (!passTo->moveToTrash(path, reason)) return false;
            moved.emplace_back(path, QString());
            return true;
        }
        if (refuse.contains(path) || !entry.exists()) {
            if (reason) *reason = QStringLiteral("the trash refused it");
            return false;
        }
        const QString files = folder + QStringLiteral("/files");
        QDir().mkpath(files);
        QString target = files + u'/' + entry.fileName();
        for (int n = 1; QFileInfo::exists(target); ++n)
            target = files + u'/' + entry.fileName() + QStringLiteral(" (%1)").arg(n);
        if (!QFile::rename(path, target)) {
            if (reason) *reason = QStringLiteral("the trash could not take it");
            return false;
        }
        moved.emplace_back(path, target);
        return true;
    }
};

}  // namespace qzn::test
