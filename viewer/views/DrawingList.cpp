/*
 * Serialises the operations recorded by a CRecordingDC into a JSON drawing list. CListBuilder
 * walks the ops in order, merging consecutive lines into polylines and pixels into runs. It emits
 * a mapping entry only when the mapping differs from the last one emitted, and state operations
 * produce no entries of their own. DrawingListJson then writes the device facts and one op per
 * line.
 */
#include "DrawingList.h"

#include "Cp1252.h"
#include "RecordingDC.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using EOp = CRecordingDC::EOp;

// Colours are written as #RRGGBB; for example, RGB(255, 128, 0) becomes #FF8000.
std::string Color(COLORREF cr) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    return buf;
}

Json Point(CPoint pt) {
    return Json::array({pt.x, pt.y});
}

Json Rect(const CRect& rc) {
    return Json::array({rc.left, rc.top, rc.right, rc.bottom});
}

const char* StyleName(EPenStyle e) {
    switch (e) {
    case EPenStyle::Solid:
        return "solid";
    case EPenStyle::Dot:
        return "dot";
    case EPenStyle::Dash:
        return "dash";
    }
    return "solid";
}

Json Pen(const CPenSpec& pen) {
    return Json{
        {"style", StyleName(pen.eStyle)}, {"width", pen.nWidth}, {"color", Color(pen.crColor)}};
}

// The face name is converted from ANSI to UTF-8, since dumping the JSON throws on strings that are
// not UTF-8.
Json Font(const CFontSpec& font) {
    return Json{{"face", AnsiToUtf8(font.strFace)},
                {"height", font.nHeight},
                {"weight", font.nWeight},
                {"italic", font.bItalic}};
}

Json Mapping(const CLogicalMapping& m) {
    return Json{{"op", "mapping"},
                {"windowOrg", Point(m.ptWindowOrg)},
                {"windowExt", Json::array({m.szWindowExt.cx, m.szWindowExt.cy})},
                {"viewportOrg", Point(m.ptViewportOrg)},
                {"viewportExt", Json::array({m.szViewportExt.cx, m.szViewportExt.cy})}};
}

// Collects the operations, joining lines into polylines and pixels into runs.
class CListBuilder {
public:
    CListBuilder() {} // the members' constructors may allocate
    void Add(const CRecordingDC::COp& op) {
        switch (op.eOp) {
        case EOp::Move:
            Close();
            // Every new entry first brings the shown mapping up to date, so the mapping entry
            // always comes before the op that uses it.
            SyncMapping(op.map);
            m_cur = Json{{"op", "polyline"}, {"pen", Pen(op.pen)}};
            // Only the inverting raster op is marked; copy-pen lines carry no rop key.
            if (op.eRop != ERop::CopyPen)
                m_cur["rop"] = "invert";
            m_cur["points"] = Json::array({Point(op.pt)});
            m_pen = op.pen;
            m_eRop = op.eRop;
            m_eOpen = EOp::Line;
            break;
        case EOp::Line:
            // A new polyline starts when none is open, or when the pen or raster op has changed;
            // it begins at the line's start point.
            if (m_eOpen != EOp::Line || !(m_pen == op.pen) || m_eRop != op.eRop) {
                // A line after a pen change goes on from where the last one ended.
                CRecordingDC::COp move = op;
                move.eOp = EOp::Move;
                move.pt = op.ptFrom;
                // The recursive Move closes the open run and brings the mapping up to date.
                Add(move);
            }
            m_cur["points"].push_back(Point(op.pt));
            break;
        case EOp::Pixel:
            // Pixels join the open run only when the colour and mapping are the same.
            if (m_eOpen != EOp::Pixel || m_crPixels != op.cr || !(m_mapShown == op.map)) {
                Close();
                SyncMapping(op.map);
                m_cur = Json{{"op", "pixels"}, {"color", Color(op.cr)}, {"points", Json::array()}};
                m_crPixels = op.cr;
                m_eOpen = EOp::Pixel;
            }
            m_cur["points"].push_back(Point(op.pt));
            break;
        case EOp::Text: {
            Close();
            SyncMapping(op.map);
            Json j{{"op", "text"},
                   {"at", Point(op.pt)},
                   {"text", AnsiToUtf8(op.strText)},
                   {"font", Font(op.font)},
                   {"color", Color(op.cr)},
                   {"bkMode", op.eBkMode == EBkMode::Opaque ? "opaque" : "transparent"}};
            // The background colour is written only for opaque text.
            if (op.eBkMode == EBkMode::Opaque)
                j["bk"] = Color(op.crBk);
            m_ops.push_back(std::move(j));
            break;
        }
        case EOp::Fill:
        case EOp::Frame:
            Close();
            SyncMapping(op.map);
            m_ops.push_back(Json{{"op", op.eOp == EOp::Fill ? "fill" : "frame"},
                                 {"rect", Rect(op.rc)},
                                 {"color", Color(op.cr)}});
            break;
        case EOp::Invert:
            Close();
            SyncMapping(op.map);
            m_ops.push_back(Json{{"op", "invert"}, {"rect", Rect(op.rc)}});
            break;
        case EOp::Image:
            Close();
            SyncMapping(op.map);
            m_ops.push_back(Json{{"op", "image"},
                                 {"rect", Rect(op.rc)},
                                 {"size", Json::array({op.szImage.cx, op.szImage.cy})}});
            break;
        default:
            // Pens, fonts, colours, modes and mappings are state; the operations carry them.
            // A state change ends a run of pixels, so a pen change closes no polyline.
            if (op.eOp != EOp::Pen && m_eOpen == EOp::Pixel)
                Close();
            break;
        }
    }

    std::vector<Json> Finish() {
        // Flushes the last open run; m_ops is moved out, so the builder is spent afterwards.
        Close();
        return std::move(m_ops);
    }

private:
    void Close() {
        // Only polylines and pixel runs are held in m_cur; all other ops go straight to m_ops.
        if (m_eOpen == EOp::Line || m_eOpen == EOp::Pixel)
            m_ops.push_back(std::move(m_cur));
        m_cur = Json();
        // Mapping never opens a run, so it serves as the empty marker.
        m_eOpen = EOp::Mapping; // nothing open
    }
    void SyncMapping(const CLogicalMapping& map) {
        if (map == m_mapShown)
            return;
        m_ops.push_back(Mapping(map));
        m_mapShown = map;
    }

    std::vector<Json> m_ops;
    Json m_cur;
    EOp m_eOpen = EOp::Mapping;
    CPenSpec m_pen;
    ERop m_eRop = ERop::CopyPen;
    COLORREF m_crPixels = 0;
    // Starts as the identity, so ops drawn under the identity emit no mapping entry.
    CLogicalMapping m_mapShown;
};

} // namespace

std::string DrawingListJson(const CRecordingDC& dc) {
    CListBuilder b;
    for (const CRecordingDC::COp& op : dc.Ops())
        b.Add(op);
    const Json device{{"printing", dc.IsPrinting()},
                      {"bitsPerPixel", dc.BitsPerPixel()},
                      {"colors", dc.NumColors()}};
    // Built by hand so each op lands on its own line; dump() without indent keeps each op compact.
    std::string out = "{\"device\": " + device.dump() + ",\n\"ops\": [";
    bool bFirst = true;
    for (const Json& op : b.Finish()) {
        // A separator goes before every op but the first, so the array has no trailing comma.
        out += bFirst ? "\n" : ",\n";
        out += op.dump();
        bFirst = false;
    }
    out += "\n]}\n";
    return out;
}
