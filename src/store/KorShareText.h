#pragma once

#include <QString>

// The signed-in user's invitation link and the texts that recommend the application on
// each platform. Every text is built afresh from the current user id.
class KorShareText
{
public:
    static QString getUrl();
    static QString getShareWeibo();
    static QString getShareQQText();
    static QString getShareWx();
    static QString getShareQQQzoneContent();
    static QString getShareWxTitle();
    static QString getShareQQQzoneTitle();
    static QString getShareQQTitle();

    // n in the radix (2 to 32), digits 0-9 then a-v, most significant first; 0 gives "".
    static QString Ten_to_N_Scale(qint64 n, int radix);
};
