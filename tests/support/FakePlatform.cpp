/*
 * Implements the scripted dialogs and the process end. Each present call records what was shown,
 * then uses up the next scripted answer in order. endNow unwinds its caller with an exception.
 */
#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include "shell/CodeModule.h"

namespace qzn::test {

int ScriptedMessageBox::present(const QString& text, int style, const QString& title) {
    shown_.push_back({title, text, style});
    if (script_.empty()) {
        ADD_FAILURE() << "Unscripted message box: title \"" << title.toStdString() << "\", text \""
                      << text.toStdString() << "\", style " << style;
        // The low four bits of the style select the button set, and the fallback answer is one
        // that set offers.
        switch (style & 0xF) {
            case MsgStyleCode::AbortRetryIgnore:
                return MsgAnswerCode::Ignore;
            case MsgStyleCode::YesNo:
            case MsgStyleCode::YesNoCancel:
                return MsgAnswerCode::No;
            default:
                return MsgAnswerCode::Ok;
        }
    }
    auto next = std::move(script_.front());
    script_.pop_front();
    return next();
}

QString ScriptedInputBox::present(const QString& prompt, const QString& title,
                                  const QString& defaultText) {
    Q_UNUSED(title);
    Q_UNUSED(defaultText);
    prompts.push_back(prompt);
    if (script_.empty()) {
        ADD_FAILURE() << "Unscripted input box: " << prompt.toStdString();
        return QString();
    }
    QString s = script_.front();
    script_.pop_front();
    return s;
}

void FakeProcessControl::endNow(int exitCode) {
    ended = true;
    // Throwing stops the code under test where it ended the process; ended stays set for later
    // checks.
    throw ProcessEnded{exitCode};
}

}  // namespace qzn::test
