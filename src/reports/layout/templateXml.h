#pragma once
// The stored form of a report template: an XML text of this program's own,
// UTF-8, versioned. Written the same way every time (attributes in a fixed
// order, values that equal their defaults left out), so saving a loaded
// template gives back the same bytes.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <tav-report version="1" title="...">
//     <page width="210" height="297" landscape="1" left="10" top="10" right="10" bottom="10"/>
//     <variable name="id" value="0"/>
//     <query name="fdsPay">select ... where member_id = :id</query>
//     <band kind="masterData" name="MasterData1" height="6" dataset="fdsPay"
//           condition="..." newPage="1" firstPage="0">
//       <text name="Memo1" x="0" y="0" width="40" height="6" font="Arial" size="10"
//             bold="1" italic="1" underline="1" halign="center|right|justify"
//             valign="center|bottom" wrap="0" stretch="1" format="#,##0.00"
//             color="#rrggbb" fill="#rrggbb" frame="ltrb" frameWidth="0.5"
//             frameColor="#rrggbb">Сумма: [fdsPay."AMOUNT"]</text>
//       <line name="Line1" x= y= width= height= lineWidth="0.2" color="#rrggbb"/>
//       <rect name="Rect1" x= y= width= height= fill= frame= frameWidth= frameColor=/>
//       <picture name="Picture1" x= y= width= height=>base64 bytes</picture>
//     </band>
//   </tav-report>
//
// Band kinds: reportTitle, pageHeader, groupHeader, masterData, groupFooter,
// pageFooter, reportSummary. Sizes are millimetres, font sizes points.
#include "error.h"
#include "reportTemplate.h"

#include <QByteArray>

namespace tav::report {

// A template that cannot be read: damaged, foreign, or from a newer program.
class TemplateError final : public Error {
public:
    using Error::Error;
};

inline constexpr int templateFormatVersion = 1;

QByteArray saveTemplate(const ReportTemplate& report);
ReportTemplate loadTemplate(const QByteArray& bytes);   // throws TemplateError

} // namespace tav::report
