/*
 * Stores frames in blocks of BlockFrames stereo 16-bit frames, two samples per frame. append fills
 * the last block and starts a new one exactly when the frames held reach the blocks' capacity.
 * copyOut and sample find a frame's block by division and its place within the block by remainder.
 */
#include "recorder/recording.h"

#include <algorithm>

#include "platform/audiodevice.h"

namespace lirabel {

void Recording::clear() {
    blocks_.clear();
    frames_ = 0;
}

void Recording::append(const char *data, qint64 count) {
    while (count > 0) {
        const qint64 inBlock = frames_ % BlockFrames;
        // With 44100 frames held in one block, inBlock is 0 and the capacity equals frames_, so a
        // second block is made.
        if (inBlock == 0 && qint64(blocks_.size()) * BlockFrames == frames_)
            blocks_.push_back(std::make_unique_for_overwrite<qint16[]>(BlockFrames * 2));
        const qint64 n = std::min(count, BlockFrames - inBlock);
        AudioDevice::CopyData(blocks_.back().get() + inBlock * 2, data, n * BytesPerFrame);
        data += n * BytesPerFrame;
        frames_ += n;
        count -= n;
    }
}

void Recording::copyOut(qint64 from, char *out, qint64 count) const {
    while (count > 0) {
        const qint64 inBlock = from % BlockFrames;
        const qint64 n = std::min(count, BlockFrames - inBlock);
        AudioDevice::CopyData(out, blocks_[size_t(from / BlockFrames)].get() + inBlock * 2, n * BytesPerFrame);
        out += n * BytesPerFrame;
        from += n;
        count -= n;
    }
}

qint16 Recording::sample(qint64 frame, int channel) const {
    return blocks_[size_t(frame / BlockFrames)][size_t((frame % BlockFrames) * 2 + channel)];
}

} // namespace lirabel
