// Channel lists as people write them, without a window: group headings,
// alternate addresses, line labels, HTTP headers, runs of the same name, and
// M3U lists read into the pairs the equivalent text list would give.

#include "sources/ChannelAddress.h"
#include "sources/ListWriter.h"
#include "sources/M3uList.h"
#include "sources/PlaySourceReading.h"
#include "sources/PlaySourceText.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using Addresses = std::vector<ChannelAddress>;
using Pairs = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Addresses)
Q_DECLARE_METATYPE(Pairs)

namespace {

const std::atomic<bool> kGoOn{false};

Pairs pairsOf(const PlaySourceFile& file)
{
    Pairs pairs;
    for (const PlaySource& entry : file.entries)
        pairs.append({entry.name, entry.address});
    return pairs;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ChannelListsTest : public QObject {
    Q_OBJECT

private slots:
    void headings();
    void addressReading_data();
    void addressReading();
    void runsOfTheSameNameShareTheirAddresses();
    void plainListsReadAsTheyAlwaysDid();
    void m3uReading_data();
    void m3uReading();
    void m3uFilesOnDisk();
    void m3uKeepsWhatItSaysOfChannelsAndGuides();
    void hlsPlaylistIsAStreamNotAList();
    void listsWrittenOutReadBackTheSame();
};

void ChannelListsTest::headings()
{
    QVERIFY(isGroupHeading(QStringLiteral("#genre#")));
    QVERIFY(isGroupHeading(QStringLiteral("  #GENRE# ")));
    QVERIFY(!isGroupHeading(QStringLiteral("#genre#x")));
    QVERIFY(!isGroupHeading(QStringLiteral("http://a/#genre#")));
    PlaySourceFile file = parsePlaySourceBytes("央视频道,#genre#\r\nCCTV-1,http://a/1\r\n卫视,#Genre#\r\n");
    file.fillColumns();
    QCOMPARE(file.headingRows, QList<int>({0, 2}));
    QCOMPARE(file.names.size(), 3); // still listed, in their own look
}

void ChannelListsTest::addressReading_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<Addresses>("expected");
    const auto at = [](const char* address, const char* label = "", const char* ua = "", const char* ref = "") {
        return ChannelAddress{QString::fromUtf8(address), QString::fromUtf8(label), QString::fromUtf8(ua),
                              QString::fromUtf8(ref)};
    };
    QTest::newRow("plain") << "http://a/1.m3u8" << Addresses{at("http://a/1.m3u8")};
    QTest::newRow("alternates") << "http://a/1.m3u8#http://b/1.m3u8#rtsp://c/1"
                                << Addresses{at("http://a/1.m3u8"), at("http://b/1.m3u8"), at("rtsp://c/1")};
    QTest::newRow("fragment stays") << "http://a/page.html#part" << Addresses{at("http://a/page.html#part")};
    QTest::newRow("file name with #") << "/视频/a#1.mp4" << Addresses{at("/视频/a#1.mp4")};
    QTest::newRow("password with #") << "rtsp://user:pa#ss@cam/live" << Addresses{at("rtsp://user:pa#ss@cam/live")};
    QTest::newRow("label") << "http://c/1.m3u8$线路3" << Addresses{at("http://c/1.m3u8", "线路3")};
    QTest::newRow("label on each alternate") << "http://a/1$甲#http://b/1$乙"
                                             << Addresses{at("http://a/1", "甲"), at("http://b/1", "乙")};
    QTest::newRow("dollar in a path is no label") << "http://a/$x/1.m3u8" << Addresses{at("http://a/$x/1.m3u8")};
    QTest::newRow("dollar in a local file name") << "/home/me/a$b.mkv" << Addresses{at("/home/me/a$b.mkv")};
    QTest::newRow("headers") << "http://d/2.m3u8|User-Agent=okhttp&Referer=http://x/"
                             << Addresses{at("http://d/2.m3u8", "", "okhttp", "http://x/")};
    QTest::newRow("header names in any case, short forms, others ignored")
        << "http://d/2|ua=VLC/3&REFERRER=http://y/&Origin=z" << Addresses{at("http://d/2", "", "VLC/3", "http://y/")};
    QTest::newRow("label and headers") << "http://c/1$线路3|User-Agent=okhttp"
                                       << Addresses{at("http://c/1", "线路3", "okhttp")};
    QTest::newRow("a bar that is no header") << "http://a/b|c" << Addresses{at("http://a/b|c")};
    QTest::newRow("empty parts dropped") << "http://a/1##http://b/1#" << Addresses{at("http://a/1#"), at("http://b/1#")};
    QTest::newRow("only a label") << "$线路" << Addresses{at("$线路")};
    QTest::newRow("a drive is no scheme") << "http://a/1#D://b.mp4" << Addresses{at("http://a/1#D://b.mp4")};
}

void ChannelListsTest::addressReading()
{
    QFETCH(QString, written);
    QFETCH(Addresses, expected);
    Addresses read;
    for (const QString& alternate : splitAlternates(written))
        read.push_back(readAlternate(alternate));
    QCOMPARE(read, expected);
}

void ChannelListsTest::runsOfTheSameNameShareTheirAddresses()
{
    const QStringList names{"央视", "CCTV-1", "CCTV-1", "CCTV-1", "CCTV-2", "CCTV-1", "卫视", "CCTV-1"};
    const QStringList addresses{"#genre#",     "http://a/1",  "http://b/1$线路2", "http://c/1", "http://d/2",
                                "http://e/1", "#genre#",     "http://f/1"};
    const auto firstOf = [&](int index) {
        QStringList list;
        for (const ChannelAddress& read : channelAddresses(names, addresses, index))
            list << read.address;
        return list;
    };
    // Each plays its own address first, then the others of its run, in list order.
    QCOMPARE(firstOf(1), QStringList({"http://a/1", "http://b/1", "http://c/1"}));
    QCOMPARE(firstOf(2), QStringList({"http://b/1", "http://a/1", "http://c/1"}));
    QCOMPARE(firstOf(3), QStringList({"http://c/1", "http://a/1", "http://b/1"}));
    QCOMPARE(channelAddresses(names, addresses, 2).front().label, QStringLiteral("线路2"));
    // Not a run: another name in between, or another group.
    QCOMPARE(firstOf(5), QStringList({"http://e/1"}));
    QCOMPARE(firstOf(7), QStringList({"http://f/1"}));
    QVERIFY(channelAddresses(names, addresses, 0).empty()); // a heading plays nothing
    QVERIFY(channelAddresses(names, addresses, -1).empty());
    QVERIFY(channelAddresses({"空"}, {""}, 0).empty());
}

void ChannelListsTest::plainListsReadAsTheyAlwaysDid()
{
    // A list that uses none of the conventions: every address plays exactly as written.
    const QStringList names{"新闻", "体育", "体育"};
    const QStringList addresses{"/home/me/视频/新闻.mp4", "udp://@239.0.0.1:1234", "http://192.0.2.10:8080/live.ts"};
    for (int index : {0, 1}) {
        const auto read = channelAddresses(names, addresses, index);
        QCOMPARE(read.front().address, addresses.at(index));
        QVERIFY(read.front().label.isEmpty() && read.front().userAgent.isEmpty());
    }
}

void ChannelListsTest::m3uReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Pairs>("expected");
    QTest::newRow("names, groups, headers")
        << "#EXTM3U x-tvg-url=\"http://e/guide.xml\"\n"
           "#EXTINF:-1 tvg-name=\"CCTV1\" tvg-logo=\"http://l/1.png\" group-title=\"央视\",CCTV-1 综合\n"
           "http://a/1.m3u8\n"
           "#EXTINF:-1 group-title=\"央视\",CCTV-2\n"
           "#EXTVLCOPT:http-user-agent=okhttp\n"
           "#EXTVLCOPT:http-referrer=http://x/\n"
           "http://a/2.m3u8\n"
           "#EXTINF:-1 group-title=\"卫视\",湖南卫视\n"
           "http://a/3.m3u8|User-Agent=Mozilla\n"
        << Pairs{{"央视", "#genre#"},
                 {"CCTV-1 综合", "http://a/1.m3u8"},
                 {"CCTV-2", "http://a/2.m3u8|User-Agent=okhttp&Referer=http://x/"},
                 {"卫视", "#genre#"},
                 {"湖南卫视", "http://a/3.m3u8|User-Agent=Mozilla"}};
    QTest::newRow("commas inside quotes and in the name")
        << "#EXTM3U\r\n#EXTINF:-1 tvg-name=\"a,b\" group-title=\"新,闻\",名字, 带逗号\r\nhttp://a/1\r\n"
        << Pairs{{"新,闻", "#genre#"}, {"名字, 带逗号", "http://a/1"}};
    QTest::newRow("EXTGRP") << "#EXTM3U\n#EXTGRP:体育\n#EXTINF:-1,CCTV-5\nhttp://a/5\n"
                            << Pairs{{"体育", "#genre#"}, {"CCTV-5", "http://a/5"}};
    QTest::newRow("address without EXTINF") << "#EXTM3U\nhttp://a/live/频道.ts\n#EXTINF:-1,有名字\nhttp://a/2\n"
                                            << Pairs{{"频道.ts", "http://a/live/频道.ts"}, {"有名字", "http://a/2"}};
    QTest::newRow("other tags ignored") << "#EXTM3U\n#PLAYLIST:我的\n#EXTINF:-1 catchup=\"append\",A\n#EXTBYT:12\nhttp://a/1\n"
                                        << Pairs{{"A", "http://a/1"}};
    QTest::newRow("empty") << "#EXTM3U\n" << Pairs{};
}

void ChannelListsTest::m3uReading()
{
    QFETCH(QString, text);
    QFETCH(Pairs, expected);
    QVERIFY(startsLikeM3u(text));
    QCOMPARE(pairsOf(parseM3u(text, QStringLiteral("/lists"))), expected);
}

void ChannelListsTest::m3uFilesOnDisk()
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("#EXTM3U\r\n#EXTINF:-1 group-title=\"本地\",片段\r\n视频/红色.mp4\r\n"
                                        "#EXTINF:-1,绝对\r\n/媒体/蓝色.mp4\r\n");
    // GBK with CR LF, UTF-8 with a byte-order mark: the same entries, paths made whole from the list's folder.
    QStringEncoder gbk("GB18030");
    QVERIFY(writeFile(dir.filePath(QStringLiteral("gbk.m3u")), gbk.encode(text)));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("bom.txt")), "\xef\xbb\xbf" + text.toUtf8()));
    const Pairs expected{{"本地", "#genre#"},
                         {"片段", dir.filePath(QStringLiteral("视频/红色.mp4"))},
                         {"绝对", "/媒体/蓝色.mp4"}};
    QCOMPARE(pairsOf(readDroppedFiles({dir.filePath(QStringLiteral("gbk.m3u"))}, kGoOn)), expected);
    QCOMPARE(pairsOf(readDroppedFiles({dir.filePath(QStringLiteral("bom.txt"))}, kGoOn)), expected);
    // The list beside the program may be an M3U list too.
    QCOMPARE(pairsOf(readPlaySourceFile(dir.filePath(QStringLiteral("bom.txt")), kGoOn)), expected);
    // A file named .m3u without the header is still one: its lines are addresses.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("plain.m3u")), "http://a/1.ts\nhttp://a/2.ts\n"));
    QCOMPARE(pairsOf(readDroppedFiles({dir.filePath(QStringLiteral("plain.m3u"))}, kGoOn)),
             Pairs({{"1.ts", "http://a/1.ts"}, {"2.ts", "http://a/2.ts"}}));
    // A text list is still a text list.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("list.txt")), "A,http://a/1\r\n"));
    QCOMPARE(pairsOf(readDroppedFiles({dir.filePath(QStringLiteral("list.txt"))}, kGoOn)),
             Pairs({{"A", "http://a/1"}}));
}

// The programme guide and catch-up will need what the list says beyond
// names and addresses; none of it changes what plays.
void ChannelListsTest::m3uKeepsWhatItSaysOfChannelsAndGuides()
{
    const QString text = QStringLiteral(
        "#EXTM3U x-tvg-url=\"http://g/a.xml.gz,http://g/b.xml\" url-tvg=\"http://g/a.xml.gz\" catchup=\"shift\" catchup-days=\"7\"\n"
        "#EXTINF:-1 tvg-id=\"cctv1.cn\" tvg-name=\"CCTV1\" tvg-logo=\"http://l/1.png\" group-title=\"央视\" "
        "catchup=\"default\" catchup-source=\"?playseek=${(b)yyyyMMddHHmmss}\",CCTV-1 tvg-id=x\n"
        "http://a/1\n"
        "#EXTINF:-1,无标签\nhttp://a/2\n");
    const PlaySourceFile file = parseM3u(text, {});
    QCOMPARE(file.listTags.guideAddresses, QStringList({"http://g/a.xml.gz", "http://g/b.xml"}));
    QCOMPARE(file.listTags.catchup, QStringLiteral("shift"));
    QCOMPARE(file.listTags.catchupDays, QStringLiteral("7"));
    QCOMPARE(file.entries.size(), size_t(3)); // the heading, two channels
    const ChannelTags& tagged = file.entries[1].tags;
    QCOMPARE(file.entries[1].name, QStringLiteral("CCTV-1 tvg-id=x"));
    QCOMPARE(tagged.tvgId, QStringLiteral("cctv1.cn")); // not the name's look-alike
    QCOMPARE(tagged.tvgName, QStringLiteral("CCTV1"));
    QCOMPARE(tagged.tvgLogo, QStringLiteral("http://l/1.png"));
    QCOMPARE(tagged.groupTitle, QStringLiteral("央视"));
    QCOMPARE(tagged.catchup, QStringLiteral("default"));
    QCOMPARE(tagged.catchupSource, QStringLiteral("?playseek=${(b)yyyyMMddHHmmss}"));
    QCOMPARE(file.entries[2].tags, ChannelTags{});
    QCOMPARE(file.entries[0].tags, ChannelTags{});
    QCOMPARE(parsePlaySourceText(QStringLiteral("A,http://a/1\r\n")).listTags, ListTags{});
}

void ChannelListsTest::hlsPlaylistIsAStreamNotAList()
{
    const QString media = QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                         "#EXTINF:6.0,\nseg0.ts\n#EXTINF:6.0,\nseg1.ts\n");
    QVERIFY(isHlsPlaylist(media));
    QVERIFY(isHlsPlaylist(QStringLiteral("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow/index.m3u8\n")));
    QVERIFY(!isHlsPlaylist(QStringLiteral("#EXTM3U\n#EXTINF:-1,CCTV-1\nhttp://a/1.m3u8\n")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("index.m3u8"));
    QVERIFY(writeFile(path, media.toUtf8()));
    QCOMPARE(pairsOf(readDroppedFiles({path}, kGoOn)), Pairs({{"index.m3u8", path}}));
}

QTEST_GUILESS_MAIN(ChannelListsTest)
#include "tst_channellists.moc"

void ChannelListsTest::listsWrittenOutReadBackTheSame()
{
    // An M3U list with tags, groups, headers and alternates, written both ways.
    const PlaySourceFile read = parseM3u(QStringLiteral(
        "#EXTM3U x-tvg-url=\"http://g/a.xml\" catchup=\"shift\" catchup-days=\"3\"\n"
        "#EXTINF:-1 tvg-id=\"c1\" tvg-logo=\"http://l/1.png\" group-title=\"央视\" catchup-source=\"?s={utc}\",CCTV-1\n"
        "#EXTVLCOPT:http-user-agent=okhttp\nhttp://a/1\n"
        "#EXTINF:-1 group-title=\"卫视\",湖南卫视\nhttp://a/2#http://b/2$线路2\n"), {});
    const PlaySourceFile asM3u = parseM3u(QString::fromUtf8(writeM3uList(read.entries, read.listTags)), {});
    QCOMPARE(asM3u.entries, read.entries);
    for (size_t index = 0; index < read.entries.size(); ++index)
        QCOMPARE(asM3u.entries[index].tags, read.entries[index].tags);
    QCOMPARE(asM3u.listTags, read.listTags);
    const QByteArray text = writeTextList(read.entries);
    QVERIFY(text.startsWith("央视,#genre#\r\nCCTV-1,http://a/1|User-Agent=okhttp\r\n"));
    QCOMPARE(parsePlaySourceBytes(text).entries, read.entries);
}
