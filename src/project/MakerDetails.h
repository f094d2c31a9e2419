#pragma once
// The maker's name, address and numbers, as the project file header and the printed report show
// them.
#include <QString>
#include <array>

namespace kel {

struct MakerDetails {
    QString Name;
    std::array<QString, 2> Address;
    QString SupportLine;  // "Support:" and the number, set off to the right
    QString FaxLine;      // "Fax:" and the number, set off to the right
};

inline const MakerDetails& Maker()
{
    static const MakerDetails maker{
        QStringLiteral("Kinvora Motion Systems"),
        {QStringLiteral("1200 Harbour Road"), QStringLiteral("Ellisford, OR 97000")},
        QStringLiteral("Support:                    (555) 010-4400"),
        QStringLiteral("Fax:                        (555) 010-4401"),
    };
    return maker;
}

}  // namespace kel
