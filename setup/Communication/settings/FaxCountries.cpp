#include "settings/FaxCountries.h"

#include <iterator>

namespace {

constexpr FaxTableRow kCountries[] = {
    {6, u"ALBANIA", 1551},
    {4, u"ALGERIA", 1552},
    {11, u"ARGENTINA", 1553},
    {12, u"AUSTRALIA", 1554},
    {14, u"AUSTRIA", 1555},
    {17, u"BAHRAIN", 1556},
    {29, u"BELARUS", 1557},
    {21, u"BELGIUM", 1558},
    {37, u"BRUNEI", 1559},  // BRUNEI_DARUSSAIAM
    {32, u"BRAZIL", 1560},
    {35, u"BULGARIA", 1561},
    {40, u"CAMBODIA", 1562},
    {39, u"CANADA", 1563},
    {46, u"CHILE", 1564},
    {45, u"CHINA", 1565},
    {51, u"COLOMBIA", 1566},
    {54, u"COSTARICA", 1567},
    {108, u"CROATIA", 1568},
    {59, u"CYPRUS", 1569},
    {75, u"CZECH", 1570},  // CZECH_REPUBLIC
    {61, u"DENMARK", 1571},
    {65, u"DOMINICAN", 1572},  // DOMINICAN_REPUBLIC
    {67, u"EGYPT", 1573},
    {70, u"ESTONIA", 1574},
    {77, u"FINLAND", 1575},
    {84, u"FRANCE", 1576},
    {94, u"GERMANY", 1577},
    {98, u"GREECE", 1578},
    {99, u"GUATEMALA", 1579},
    {109, u"HUNGARY", 1580},
    {104, u"HONGKONG", 1581},
    {113, u"INDIA", 1582},
    {111, u"INDONESIA", 1583},
    {110, u"ICELAND", 1584},
    {68, u"IRELAND", 1585},
    {117, u"ISRAEL", 1586},
    {118, u"ITALY", 1587},
    {124, u"JAMAICA", 1588},
    {122, u"JAPAN", 1589},
    {126, u"JORDAN", 1590},
    {137, u"KAZAKHSTAN", 1591},
    {134, u"SOUTHKOREA", 1592},  // KOREAN
    {136, u"KUWAIT", 1593},
    {140, u"LATVIA", 1594},
    {138, u"LAOS", 1595},
    {139, u"LEBANON", 1596},
    {145, u"LIECHTENSTEIN", 1597},
    {141, u"LITHUANIA", 1598},
    {147, u"LUXEMBOURG", 1599},
    {19618, u"MACEDONIA", 1600},
    {167, u"MALAYSIA", 1601},
    {163, u"MALTA", 1602},
    {166, u"MEXICO", 1603},
    {159, u"MOROCCO", 1604},
    {27, u"MYANMAR", 1605},
    {176, u"NETHERLANDS", 1606},  // NETHERLANDS_EU
    {183, u"NEWZEALAND", 1607},
    {182, u"NICARAGUA", 1608},
    {177, u"NORWAY", 1609},
    {164, u"OMAN", 1610},
    {201, u"PHILIPINES", 1611},
    {190, u"PAKISTAN", 1612},
    {192, u"PANAMA", 1613},
    {191, u"POLAND", 1614},
    {193, u"PORTUGAL", 1615},
    {202, u"PUERTORICO", 1616},  // PUERTO_RICO
    {197, u"QATAR", 1617},
    {200, u"ROMANIA", 1618},
    {203, u"RUSSIA", 1619},
    {205, u"SAUDIARABIA", 1620},  // SAUDI_ARABIA
    {269, u"SERBIA", 1621},
    {215, u"SINGAPORE", 1622},
    {143, u"SLOVAKIA", 1623},
    {212, u"SLOVENIA", 1624},
    {209, u"SOUTHAFRICA", 1625},  // SOUTH_AFRICA
    {217, u"SPAIN", 1626},
    {42, u"SRILANKA", 1627},  // SRI_LANKA
    {221, u"SWEDEN", 1628},
    {223, u"SWITZERLAND", 1629},
    {237, u"TAIWAN", 1630},
    {227, u"THAILAND", 1631},
    {225, u"TRINIDADANDTOBAGO", 1632},  // TRINIDAD_TOBAGO
    {234, u"TUNISIA", 1633},
    {235, u"TURKEY", 1634},
    {224, u"UAE", 1635},
    {241, u"UKRAINE", 1636},
    {242, u"UNITEDKINGDOM", 1637},  // UNITED_KINGDOM
    {244, u"UNITEDSTATES", 1638},  // UNITED_STATUS
    {247, u"UZBEKISTAN", 1639},
    {251, u"VIETNAM", 1640},
    {261, u"YEMEN", 1642},
};
static_assert(std::size(kCountries) == 91);

// The printer's words of the four small tables; the installer's pages show
// the text of the string id.
constexpr FaxTableRow kLineTypes[] = {{1, u"PSTN", 2024}, {2, u"PBX", 2025}};
constexpr FaxTableRow kDialTypes[] = {{1, u"PB", 1643}, {2, u"DP10", 1644}, {3, u"DP20", 1645}};
constexpr FaxTableRow kReceiveModes[] = {
    {1, u"TEL", 1648}, {2, u"FAX", 1649}, {3, u"TELFAX", 1650}, {4, u"ANSFAX", 1651}, {5, u"DRPD", 1652}};
constexpr FaxTableRow kDrpdPatterns[] = {{1, u"PAT1", 1653}, {2, u"PAT2", 1654}, {3, u"PAT3", 1655},
                                         {4, u"PAT4", 1656}, {5, u"PAT5", 1657}, {6, u"PAT6", 1658},
                                         {7, u"PAT7", 1659}};

}  // namespace

std::span<const FaxTableRow> FaxCountryTable() { return kCountries; }
std::span<const FaxTableRow> FaxLineTypeTable() { return kLineTypes; }
std::span<const FaxTableRow> FaxDialTypeTable() { return kDialTypes; }
std::span<const FaxTableRow> FaxReceiveModeTable() { return kReceiveModes; }
std::span<const FaxTableRow> FaxDrpdPatternTable() { return kDrpdPatterns; }
