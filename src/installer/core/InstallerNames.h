#pragma once

#include <QString>

// Names both programs agree on, and the installer's own texts that more than one step uses.
namespace qzn::installer {

inline const QString kProductName = QStringLiteral("Quorin File Manager");
inline const QString kAppKeyParent = QStringLiteral("SOFTWARE\\Kestovan Services\\Applications");
inline const QString kAppKey = kAppKeyParent + QStringLiteral("\\Quorin File Manager");
inline const QString kUninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin File Manager");
// The same key as the installer's reads name it, by the 32-bit view.
inline const QString kUninstallKey32 = QStringLiteral(
    "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin File Manager");

inline const QString kRecordName = QStringLiteral("QZN_Installed.txt");
inline const QString kVersionFileName = QStringLiteral("QZN.ver");
inline const QString kUninstallerName = QStringLiteral("QZN_Uninstaller");
inline const QString kProgramName = QStringLiteral("Quorin_File_Manager");

// "\r\n": the installer's texts break lines as the Windows boxes did.
inline const QString kCrLf = QStringLiteral("\r\n");

}  // namespace qzn::installer
