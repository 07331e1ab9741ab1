#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/desktop/core/MessageCodes.h"

namespace qzn {

// A box that waits on the user. Events still come in while it is open, so what must not
// happen under the handler that shows it (the main window's unload) asks whether one is open,
// and waits for the last to close.
class ModalBox {
public:
    virtual ~ModalBox() = default;
    bool open() const { return open_ > 0; }
    // Runs `fn` each time the last open box of this kind closes. It runs inside the code that
    // showed the box, before that code goes on: it may only post work.
    void whenClosed(std::function<void()> fn) { closed_.push_back(std::move(fn)); }

protected:
    // Counts a box as open for as long as it lives, whichever way the box ends.
    class Showing {
    public:
        explicit Showing(ModalBox& box) : box_(box) { ++box_.open_; }
        ~Showing();
        Showing(const Showing&) = delete;
        Showing& operator=(const Showing&) = delete;

    private:
        ModalBox& box_;
    };

private:
    int open_ = 0;
    std::vector<std::function<void()>> closed_;
};

class MessageBox : public ModalBox {
public:
    // Shows a modal box and returns the answer code. An empty title shows the application
    // title. Texts break lines with CR.
    int show(const QString& text, int style, const QString& title);

protected:
    virtual int present(const QString& text, int style, const QString& title) = 0;
};

class InputBox : public ModalBox {
public:
    // Returns the typed text, or an empty text when the user cancels. An empty title shows
    // the application title.
    QString ask(const QString& prompt, const QString& title, const QString& defaultText);

protected:
    virtual QString present(const QString& prompt, const QString& title,
                            const QString& defaultText) = 0;
};

}  // namespace qzn
