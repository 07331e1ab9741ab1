#pragma once

#include <QByteArrayView>
#include <QString>

namespace qzn {

// The text of a web page's first <title> element, whatever its letter case, as UTF-8;
// empty when the page has none, or none that ends.
QString firstPageTitle(QByteArrayView page);

}  // namespace qzn
