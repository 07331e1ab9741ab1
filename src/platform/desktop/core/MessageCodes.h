#pragma once

namespace qzn {

// Answers as the message box numbers them.
namespace MsgAnswerCode {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace MsgAnswerCode

// Style numbers: buttons (low nibble), icon (16 critical, 32 question, 48 exclamation,
// 64 information) and default button (0, 256 second, 512 third).
namespace MsgStyleCode {
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
}  // namespace MsgStyleCode

}  // namespace qzn
