#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/desktop/Environment.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SystemServices.h"

namespace qzn::test {

// One box as the program showed it.
struct ShownBox {
    QString title;
    QString text;
    int style = 0;
};

// Answers boxes from a script and records every box. A box with no scripted answer fails
// the test and is answered with its first button, so no test ever waits on a box.
class ScriptedMessageBox : public MessageBox {
public:
    void answer(int code) {
        script_.push_back([code] { return code; });
    }
    // Answers with what `fn` returns, after `fn` has run (for example to mend a fault
    // before answering Retry).
    void answer(std::function<int()> fn) { script_.push_back(std::move(fn)); }
    void answerAll(std::initializer_list<int> codes) {
        for (int c : codes) answer(c);
    }
    const std::vector<ShownBox>& shown() const { return shown_; }
    void clear() { shown_.clear(); }
    bool scriptUsedUp() const { return script_.empty(); }

protected:
    int present(const QString& text, int style, const QString& title) override;

private:
    std::deque<std::function<int()>> script_;
    std::vector<ShownBox> shown_;
};

class ScriptedInputBox : public InputBox {
public:
    void answer(const QString& text) { script_.push_back(text); }
    std::vector<QString> prompts;

protected:
    QString present(const QString& prompt, const QString& title,
                    const QString& defaultText) override;

private:
    std::deque<QString> script_;
};

class FakeEnvironment : public Environment {
public:
    QMap<QString, QString> variables;  // by Windows name
    QString documents;
    QString arguments;
    bool administrator = true;
    QString current;
    // The developer's login and domain; empty, as in a build that names no developer.
    QString developerLogin;
    QString developerDomainName;

    QString variable(const QString& windowsName) const override {
        return variables.value(windowsName);
    }
    QString documentsFolder() override { return documents; }
    QString commandLine() const override { return arguments; }
    bool isAdministrator() const override { return administrator; }
    QString currentFolder() const override { return current; }
    bool setCurrentFolder(const QString& path) override {
        current = path;
        return true;
    }
    QString developerUser() const override { return developerLogin; }
    QString developerDomain() const override { return developerDomainName; }
};

class FakeClock : public Clock {
public:
    QDateTime time = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7));
    QDateTime now() const override { return time; }
};

// Records the end of the process and unwinds the test's call with ProcessEnded.
class FakeProcessControl : public ProcessControl {
public:
    bool ended = false;
    void endNow(int exitCode) override;
};

class FakeInstanceGuard : public InstanceGuard {
public:
    bool otherRunning = false;
    bool anotherInstanceRunning() override { return otherRunning; }
};

}  // namespace qzn::test
