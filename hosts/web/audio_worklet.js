// The sound's last step, on the browser's audio thread: makes floats of the blocks of samples the page
// sends and plays them in the order sent, and asks for the next block while it holds less than its lead.
// A block that comes late leaves silence, never a sample out of place; a suspended context asks for
// nothing, so the music resumes where it stopped.
class DiskmagSound extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.blockFrames = options.processorOptions.blockFrames;
    this.leadFrames = options.processorOptions.leadFrames;
    this.blocks = [];
    this.at = 0;          // frames of the first block played
    this.held = 0;        // frames held and not played
    this.asked = 0;       // frames asked for and not yet come
    this.bits = options.processorOptions.bits;
    this.channels = options.processorOptions.channels;
    this.port.onmessage = ({data: stream}) => {
      const block = this.floats(stream);
      this.blocks.push(block);
      this.held += block[0].length;
      this.asked -= block[0].length;
    };
    this.ask();
  }

  // The source's bytes (16-bit signed or 8-bit unsigned samples, mono or stereo) as two channels of floats.
  floats(stream) {
    const channels = this.channels, last = channels - 1;
    const frames = stream.length / (this.bits / 8 * channels);
    const left = new Float32Array(frames), right = new Float32Array(frames);
    if (this.bits === 16) {
      const words = new Int16Array(stream.buffer, stream.byteOffset, frames * channels);
      for (let i = 0; i < frames; ++i) {
        left[i] = words[i * channels] / 32768;
        right[i] = words[i * channels + last] / 32768;
      }
    } else {
      for (let i = 0; i < frames; ++i) {
        left[i] = (stream[i * channels] - 128) / 128;
        right[i] = (stream[i * channels + last] - 128) / 128;
      }
    }
    return [left, right];
  }

  ask() {
    while (this.held + this.asked < this.leadFrames) {
      this.port.postMessage(this.blockFrames);
      this.asked += this.blockFrames;
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    let done = 0;
    while (done < left.length && this.blocks.length > 0) {
      const [blockLeft, blockRight] = this.blocks[0];
      const frames = Math.min(left.length - done, blockLeft.length - this.at);
      left.set(blockLeft.subarray(this.at, this.at + frames), done);
      right.set(blockRight.subarray(this.at, this.at + frames), done);
      done += frames;
      this.at += frames;
      this.held -= frames;
      if (this.at === blockLeft.length) {
        this.blocks.shift();
        this.at = 0;
      }
    }
    this.ask();
    return true;
  }
}

registerProcessor('diskmag-sound', DiskmagSound);
