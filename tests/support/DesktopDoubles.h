#pragma once

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/desktop/ColorPicker.h"
#include "platform/desktop/DesktopOpener.h"

namespace qzn::test {

// Records every file handed to the desktop. As the desktop does, it fails for a file that
// is not there.
class RecordingDesktopOpener : public DesktopOpener {
public:
    std::vector<QString> opened;
    bool openFile(const QString& path) override {
        opened.push_back(path);
        return QFileInfo(path).isFile();
    }
};

// Answers colour choices from a script and records the colour each one opened on. A choice
// with no scripted answer fails the test and is cancelled.
class ScriptedColorPicker : public ColorPicker {
public:
    void choose(std::int32_t color) { script_.push_back(color); }
    void cancel() { script_.push_back(std::nullopt); }
    bool scriptUsedUp() const { return script_.empty(); }
    std::vector<std::int32_t> openedOn;

    std::int32_t chooseColor(std::int32_t initial) override {
        openedOn.push_back(initial);
        if (script_.empty()) {
            ADD_FAILURE() << "a colour choice opened that the test did not expect";
            return initial;
        }
        const std::optional<std::int32_t> answer = script_.front();
        script_.pop_front();
        return answer.value_or(initial);
    }

private:
    std::deque<std::optional<std::int32_t>> script_;
};

}  // namespace qzn::test
