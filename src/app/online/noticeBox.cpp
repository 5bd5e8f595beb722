// Fixed tones: they must read on the light and the dark theme alike.
#include "app/online/noticeBox.h"

namespace tevro {

QLabel* makeNoticeBox(NoticeTone tone, QWidget* parent) {
    auto* box = new QLabel(parent);
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    box->setObjectName(tone == NoticeTone::Warning ? "warningNotice" : "errorNotice");
    box->setStyleSheet(tone == NoticeTone::Warning
                           ? "QLabel { background: #fff4e0; color: #7a4b00; border: 1px solid #f0b54a;"
                             " border-radius: 6px; padding: 8px 10px; }"
                           : "QLabel { background: #fdecec; color: #8a1c1c; border: 1px solid #e58b8b;"
                             " border-radius: 6px; padding: 8px 10px; }");
    box->hide();
    return box;
}

}  // namespace tevro
