#pragma once
// The maker's lines and the version that the start-up dialog and the About box show. The project
// file header names the same maker.
#include <QString>

namespace kel::maker {

inline const QString kVersion = QStringLiteral("8.1");
inline const QString kName = QStringLiteral("Kinvora Motion Systems");
inline const QString kStreet = QStringLiteral("1200 Harbour Road");
inline const QString kCity = QStringLiteral("Ellisford, OR 97000");
inline const QString kPhone = QStringLiteral("Support: (555) 010-4400");
inline const QString kFax = QStringLiteral("Fax: (555) 010-4401");
inline const QString kWeb = QStringLiteral("www.kinvora-motion.example");

}  // namespace kel::maker
