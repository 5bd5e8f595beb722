// What ffprobe, a reader apart from the program's own FFmpeg calls, says of
// a video file: the first video stream and every frame, counted by decoding.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <vector>

namespace tevro::test {

// When read is false, only error has meaning and the other fields keep their defaults, so check
// read first.
struct ProbedVideo {
    bool read = false;
    QString error;  // when not read
    QString codecName;
    QString profile;
    int width = 0;
    int height = 0;
    int frames = 0;
    bool firstIsKey = false;
    std::vector<double> frameDurationsSec;
};

inline ProbedVideo probeVideo(const QString& path) {
    ProbedVideo probed;
    QProcess ffprobe;
    // The path is an argument of its own, so spaces in it need no quoting.
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames",
                              "-show_entries",
                              "stream=codec_name,profile,width,height,nb_read_frames"
                              ":frame=key_frame,pkt_duration_time",
                              "-of", "json", path});
    // waitForFinished is also false when the program could not start or ran past two minutes. The
    // exit code means something only after a normal exit, so the status is tested before it.
    if (!ffprobe.waitForFinished(120000) || ffprobe.exitStatus() != QProcess::NormalExit ||
        ffprobe.exitCode() != 0) {
        probed.error = "ffprobe failed: " + ffprobe.errorString() + " " +
                       QString::fromUtf8(ffprobe.readAllStandardError());
        return probed;
    }
    const QJsonObject root = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QJsonArray streams = root.value("streams").toArray();
    if (streams.isEmpty()) {
        probed.error = "ffprobe found no video stream";
        return probed;
    }
    const QJsonObject stream = streams.first().toObject();
    probed.read = true;
    probed.codecName = stream.value("codec_name").toString();
    probed.profile = stream.value("profile").toString();
    probed.width = stream.value("width").toInt();
    probed.height = stream.value("height").toInt();
    // ffprobe writes this count as a JSON string, unlike width and height. Calling toInt directly
    // on the JSON value would give 0.
    probed.frames = stream.value("nb_read_frames").toString().toInt();
    const QJsonArray frames = root.value("frames").toArray();
    // An empty frame list leaves this false, and first() is never called on it.
    probed.firstIsKey = !frames.isEmpty() && frames.first().toObject().value("key_frame").toInt() == 1;
    for (const QJsonValue& frame : frames)
        probed.frameDurationsSec.push_back(
            frame.toObject().value("pkt_duration_time").toString().toDouble());
    return probed;
}

}  // namespace tevro::test
