#pragma once

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>
#include <functional>

namespace qzn {

// The page download of the module that brings Qt Network, and the nine libraries it stands
// on, only to a program that checks for a new version. The program and the module share
// nothing but this header: no symbol of the program is needed to load the module.
class PageDownload {
public:
    // A page is read up to this many bytes.
    static constexpr qint64 kMaxPageBytes = 64 * 1024;

    // Called once for each fetch that ends: where it ended (after redirects) and the page's
    // first bytes, or `ok` false for a fetch that brought no page (no answer, a refused
    // redirect, an error status). Never for a fetch given up.
    using Done = std::function<void(bool ok, const QUrl& location, const QByteArray& page)>;

    virtual ~PageDownload() = default;
    // Starts fetching `url`; a fetch still running is given up.
    virtual void fetch(const QUrl& url) = 0;
};

// The module's one entry point: makes a download that reports each fetch's end to `done`.
using MakePageDownload = PageDownload* (*)(PageDownload::Done done);
inline constexpr char kMakePageDownloadSymbol[] = "qzn_make_page_download";
inline constexpr char kPageDownloadModuleFileName[] = "qzn_version_page.so";

}  // namespace qzn
