/*
 * Defines the two constant tables that GetCountryISOCode reads side by side: it searches the first
 * for a name and returns the entry at the same position in the second. Including the header is
 * needed here, because its extern declarations give these const arrays external linkage; without
 * them each would be private to this source file and the users elsewhere would not link.
 */
#include "features/home/deeplinks/OptInConstants.h"

// The country choices of the opt-in form and the code the submission service records for
// each, position by position ("N/A" where the service takes none).
namespace pitlune::optin {

// The lookup ignores case but otherwise needs this exact spelling: "united states of america" is
// found, "United States" is not, and a name that is not found is submitted as a null country. A
// change of spelling therefore has to reach whatever passes the name in. The array's size is fixed
// by k_countryCount: too many names do not compile, but too few leave null pointers at the end,
// which the search would then turn into a string_view, and that is undefined.
const std::array<const char*, k_countryCount> kCountryList{
    "Afghanistan", "Aland Islands", "Albania", "Algeria", "American Samoa", "Andorra", "Angola", "Anguilla",
    "Antigua and Barbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan", "Bahamas",
    "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan",
    "Bolivia", "Bosnia and Herzegovina", "Botswana", "Brazil", "British Virgin Islands", "Brunei", "Bulgaria",
    "Burkina Faso", "Burundi", "Cambodia", "Cameroon", "Canada", "Cape Verde", "Cayman Islands",
    "Central African Republic", "Chad", "Chile", "China", "Colombia", "Comoros", "Cook Islands", "Costa Rica",
    "Croatia", "Cuba", "Curacao", "Cyprus", "Czech Republic", "Democratic Republic of the Congo", "Denmark",
    "Djibouti", "Dominica", "Dominican Republic", "East Timor", "Ecuador", "Egypt", "El Salvador",
    "Equatorial Guinea", "Eritrea", "Estonia", "Ethiopia", "Falkland Islands", "Faroe Islands", "Fiji",
    "Finland", "France", "French Guiana", "French Polynesia", "Gabon", "Gambia", "Georgia", "Germany",
    "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala", "Guernsey",
    "Guinea", "Guyana", "Haiti", "Honduras", "Hong Kong", "Hungary", "Iceland", "India", "Indonesia", "Iraq",
    "Ireland", "Isle of Man", "Israel", "Italy", "Ivory Coast", "Jamaica", "Japan", "Jersey", "Jordan",
    "Kazakhstan", "Kenya", "Kiribati", "Kuwait", "Kyrgyzstan", "Laos", "Latvia", "Lebanon", "Lesotho",
    "Liberia", "Liechtenstein", "Lithuania", "Luxembourg", "Macau", "Madagascar", "Malawi", "Malaysia",
    "Maldives", "Mali", "Malta", "Marshall Islands", "Martinique", "Mauritania", "Mauritius", "Mayotte",
    "Mexico", "Moldova", "Monaco", "Mongolia", "Montenegro", "Montserrat", "Morocco", "Mozambique", "Myanmar",
    "Namibia", "Nauru", "Nepal", "Netherlands", "Netherlands Antilles", "New Caledonia", "New Zealand",
    "Nicaragua", "Niger", "Nigeria", "Niue", "Norfolk Island", "Northern Mariana Islands", "Norway", "Oman",
    "Pakistan", "Palau", "Panama", "Papua New Guinea", "Paraguay", "Peru", "Philippines", "Poland",
    "Portugal", "Puerto Rico", "Qatar", "Reunion Island", "Romania", "Russia", "Rwanda", "Samoa",
    "San Marino", "Sao Tome and Principe", "Saudi Arabia", "Senegal", "Serbia", "Seychelles", "Sierra Leone",
    "Singapore", "Slovakia", "Slovenia", "Solomon Islands", "Somalia", "South Africa", "South Korea", "Spain",
    "Sri Lanka", "St Helena", "St Kitts and Nevis", "St Lucia", "St Pierre and Miquelon",
    "St Vincent and the Grenadines", "Sudan", "Suriname", "Swaziland", "Sweden", "Switzerland", "Taiwan",
    "Tajikistan", "Tanzania", "Thailand", "Togo", "Trinidad and Tobago", "Tunisia", "Turkey", "Turkmenistan",
    "Turks and Caicos Islands", "Uganda", "Ukraine", "United Arab Emirates", "United Kingdom",
    "United States of America", "United States Virgin Islands", "Uruguay", "Uzbekistan", "Vanuatu",
    "Venezuela", "Yemen", "Zambia", "Zimbabwe",
};

// Nothing but position ties a code to its country. Counting from 0, "Brunei" is name 30 and entry
// 30 here is "N/A", while "Bulgaria" at 31 gets "BGR". Adding a name before "Albania" without
// adding its code here would move Albania from 2 to 3 and give it "DZA", the code of Algeria, and
// shift every later country likewise. So a country is added or removed in both tables at the same
// position, together with the count. "N/A" occurs several times, so a code cannot be turned back
// into one country.
const std::array<const char*, k_countryCount> kCountryISOCodesList{
    "AFG", "ALA", "ALB", "DZA", "ASM", "AND", "AGO", "AIA", "ATG", "ARG", "ARM", "ABW", "AUS", "AUT", "AZE",
    "BHS", "BHR", "BGD", "BRB", "BLR", "BEL", "BLZ", "BEN", "BMU", "BTN", "BOL", "BIH", "BWA", "BRA", "VGB",
    "N/A", "BGR", "BFA", "BDI", "KHM", "CMR", "CAN", "N/A", "CYM", "CAF", "TCD", "CHL", "CHN", "COL", "COM",
    "COK", "CRI", "HRV", "CUB", "CUW", "CYP", "CZE", "COD", "DNK", "DJI", "DMA", "DOM", "TLS", "ECU", "EGY",
    "SLV", "GNQ", "ERI", "EST", "ETH", "N/A", "FRO", "FJI", "FIN", "FRA", "GUF", "PYF", "GAB", "GMB", "GEO",
    "DEU", "GHA", "GIB", "GRC", "GRL", "GRD", "GLP", "GUM", "GTM", "GGY", "GIN", "GUY", "HTI", "HND", "HKG",
    "HUN", "ISL", "IND", "IDN", "IRQ", "IRL", "IMN", "ISR", "ITA", "CIV", "JAM", "JPN", "JEY", "JOR", "KAZ",
    "KEN", "KIR", "KWT", "KGZ", "N/A", "LVA", "LBN", "LSO", "LBR", "LIE", "LTU", "LUX", "N/A", "MDG", "MWI",
    "MYS", "MDV", "MLI", "MLT", "MHL", "MTQ", "MRT", "MUS", "MYT", "MEX", "MDA", "MCO", "MNG", "MNE", "MSR",
    "MAR", "MOZ", "MMR", "NAM", "NRU", "NPL", "NLD", "N/A", "NCL", "NZL", "NIC", "NER", "NGA", "NIU", "NFK",
    "MNP", "NOR", "OMN", "PAK", "PLW", "PAN", "PNG", "PRY", "PER", "PHL", "POL", "PRT", "PRI", "QAT", "REU",
    "ROU", "N/A", "RWA", "WSM", "SMR", "STP", "SAU", "SEN", "SRB", "SYC", "SLE", "SGP", "SVK", "SVN", "SLB",
    "SOM", "ZAF", "N/A", "ESP", "LKA", "SHN", "KNA", "LCA", "SPM", "VCT", "SDN", "SUR", "SWZ", "SWE", "CHE",
    "TWN", "TJK", "TZA", "THA", "TGO", "TTO", "TUN", "TUR", "TKM", "TCA", "UGA", "UKR", "ARE", "GBR", "USA",
    "N/A", "URY", "UZB", "VUT", "VEN", "YEM", "ZMB", "ZWE",
};

}  // namespace pitlune::optin
