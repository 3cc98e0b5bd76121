/*
 * Keeps the fax unit's code tables as constant arrays and lends each one out as a read-only span.
 * The arrays have static storage, so a span stays valid for the whole run and its holder owns
 * nothing and frees nothing. No lookup is done here: a caller walks the rows and compares the
 * number or the word itself, and a code without a row is simply not found.
 */
#include "settings/FaxCountries.h"

#include <iterator>

namespace {

// The rows are not sorted by number (6 comes before 4, and 37 before 32), so a search by number
// has to walk the table; a binary search would miss rows. The string ids rise by one from row to
// row except between ITALY (1587) and JAMAICA (1589), so an id must be read from its row and
// cannot be computed from the row's position.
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
    {124, u"JAMAICA", 1589},
    {122, u"JAPAN", 1590},
    {126, u"JORDAN", 1591},
    {137, u"KAZAKHSTAN", 1592},
    {134, u"SOUTHKOREA", 1593},  // KOREAN
    {136, u"KUWAIT", 1594},
    {140, u"LATVIA", 1595},
    {138, u"LAOS", 1596},
    {139, u"LEBANON", 1597},
    {145, u"LIECHTENSTEIN", 1598},
    {141, u"LITHUANIA", 1599},
    {147, u"LUXEMBOURG", 1600},
    {19618, u"MACEDONIA", 1601},
    {167, u"MALAYSIA", 1602},
    {163, u"MALTA", 1603},
    {166, u"MEXICO", 1604},
    {159, u"MOROCCO", 1605},
    {27, u"MYANMAR", 1606},
    {176, u"NETHERLANDS", 1607},  // NETHERLANDS_EU
    {183, u"NEWZEALAND", 1608},
    {182, u"NICARAGUA", 1609},
    {177, u"NORWAY", 1610},
    {164, u"OMAN", 1611},
    {201, u"PHILIPINES", 1612},
    {190, u"PAKISTAN", 1613},
    {192, u"PANAMA", 1614},
    {191, u"POLAND", 1615},
    {193, u"PORTUGAL", 1616},
    {202, u"PUERTORICO", 1617},  // PUERTO_RICO
    {197, u"QATAR", 1618},
    {200, u"ROMANIA", 1619},
    {203, u"RUSSIA", 1620},
    {205, u"SAUDIARABIA", 1621},  // SAUDI_ARABIA
    {269, u"SERBIA", 1622},
    {215, u"SINGAPORE", 1623},
    {143, u"SLOVAKIA", 1624},
    {212, u"SLOVENIA", 1625},
    {209, u"SOUTHAFRICA", 1626},  // SOUTH_AFRICA
    {217, u"SPAIN", 1627},
    {42, u"SRILANKA", 1628},  // SRI_LANKA
    {221, u"SWEDEN", 1629},
    {223, u"SWITZERLAND", 1630},
    {237, u"TAIWAN", 1631},
    {227, u"THAILAND", 1632},
    {225, u"TRINIDADANDTOBAGO", 1633},  // TRINIDAD_TOBAGO
    {234, u"TUNISIA", 1634},
    {235, u"TURKEY", 1635},
    {224, u"UAE", 1636},
    {241, u"UKRAINE", 1637},
    {242, u"UNITEDKINGDOM", 1638},  // UNITED_KINGDOM
    {244, u"UNITEDSTATES", 1639},  // UNITED_STATUS
    {247, u"UZBEKISTAN", 1640},
    {251, u"VIETNAM", 1641},
    {261, u"YEMEN", 1642},
};
// Stops the build when a row is added or dropped without this count being changed too, since the
// header promises the same number.
static_assert(std::size(kCountries) == 91);

// The printer's words of the four small tables; the installer's pages show
// the text of the string id.
constexpr FaxTableRow kLineTypes[] = {{1, u"PSTN", 1646}, {2, u"PBX", 1647}};
// Codes start at 1, so a code is not an index: code 2, DP10, is the row at index 1.
constexpr FaxTableRow kDialTypes[] = {{1, u"PB", 1643}, {2, u"DP10", 1644}, {3, u"DP20", 1645}};
constexpr FaxTableRow kReceiveModes[] = {
    {1, u"TEL", 1648}, {2, u"FAX", 1649}, {3, u"TELFAX", 1650}, {4, u"ANSFAX", 1651}, {5, u"DRPD", 1652}};
// Here code and string id run in step, from 1 with 1653 to 7 with 1659.
constexpr FaxTableRow kDrpdPatterns[] = {{1, u"PAT1", 1653}, {2, u"PAT2", 1654}, {3, u"PAT3", 1655},
                                         {4, u"PAT4", 1656}, {5, u"PAT5", 1657}, {6, u"PAT6", 1658},
                                         {7, u"PAT7", 1659}};

}  // namespace

// The span takes its length from the array's type, so a new row needs no change in these
// accessors.
std::span<const FaxTableRow> FaxCountryTable() { return kCountries; }
std::span<const FaxTableRow> FaxLineTypeTable() { return kLineTypes; }
std::span<const FaxTableRow> FaxDialTypeTable() { return kDialTypes; }
std::span<const FaxTableRow> FaxReceiveModeTable() { return kReceiveModes; }
std::span<const FaxTableRow> FaxDrpdPatternTable() { return kDrpdPatterns; }
