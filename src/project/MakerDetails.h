#pragma once
// The maker's name, address, numbers and the program version: the start-up dialog, the About
// box, the project file header and the printed report all show these.
#include <QString>
#include <array>

namespace kel {

namespace maker {
inline const QString kVersion = QStringLiteral("8.1");
inline const QString kName = QStringLiteral("Kinvora Motion Systems");
inline const QString kStreet = QStringLiteral("1200 Harbour Road");
inline const QString kCity = QStringLiteral("Ellisford, OR 97000");
inline const QString kPhoneNumber = QStringLiteral("(555) 010-4400");
inline const QString kFaxNumber = QStringLiteral("(555) 010-4401");
inline const QString kPhone = QStringLiteral("Support: ") + kPhoneNumber;
inline const QString kFax = QStringLiteral("Fax: ") + kFaxNumber;
inline const QString kWeb = QStringLiteral("www.kinvora-motion.example");
}  // namespace maker

struct MakerDetails {
    QString Name;
    std::array<QString, 2> Address;
    QString SupportLine;  // "Support:" and the number, set off to the right
    QString FaxLine;      // "Fax:" and the number, set off to the right
};

inline const MakerDetails& Maker()
{
    static const MakerDetails details{
        maker::kName,
        {maker::kStreet, maker::kCity},
        QStringLiteral("Support:                    ") + maker::kPhoneNumber,
        QStringLiteral("Fax:                        ") + maker::kFaxNumber,
    };
    return details;
}

}  // namespace kel
