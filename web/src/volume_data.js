// The volumes a volume page holds, made ready to look at: their voxels
// decoded from the page, and the arithmetic between voxels and the world.
//
// Each volume is described in the page's settings:
//   element     the id of the element holding its voxels: base64 of zlib
//               data of the stored values (little-endian), the bytes of each
//               rank gathered (all first bytes, then all second bytes, ...);
//               whole-number values as differences along the last dimension
//   type        uint8, int8, uint16, int16, uint32, int32, float32, float64
//   sizes       the voxels held, per dimension (the last one fastest)
//   file_sizes  the volume's own sizes; step: every step-th voxel is held
//   dims        the dimensions' names
//   scale, offset  real value = stored * scale + offset
//   matrix, xyz    world = matrix (3 rows of 4) times (x, y, z, 1), where x,
//                  y and z are the voxel's indices along the dimensions xyz
//                  names, times the step: the library's own arithmetic.

import { decodeBase64 } from './base64.js';

const TYPES = {
  uint8: Uint8Array,
  int8: Int8Array,
  uint16: Uint16Array,
  int16: Int16Array,
  uint32: Uint32Array,
  int32: Int32Array,
  float32: Float32Array,
  float64: Float64Array,
};

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The stored values, from the gathered ranks of their bytes (the file's
// little-endian order): each value put together from its ranks at once.
function regather(planes, Type, n) {
  const size = Type.BYTES_PER_ELEMENT;
  if (size === 1) return new Type(planes.buffer, planes.byteOffset, n);
  const rank = (k) => planes.subarray(k * n, (k + 1) * n);
  if (size === 2) {
    const [b0, b1] = [rank(0), rank(1)];
    const words = new Uint16Array(n);
    for (let i = 0; i < n; i++) words[i] = b0[i] | (b1[i] << 8);
    return new Type(words.buffer);
  }
  const words = new Uint32Array((n * size) / 4);
  for (let half = 0; half < size / 4; half++) {
    const [b0, b1, b2, b3] = [0, 1, 2, 3].map((k) => rank(4 * half + k));
    // A double's two words lie one after the other, the low one first.
    for (let i = 0, at = half; i < n; i++, at += size / 4)
      words[at] = b0[i] | (b1[i] << 8) | (b2[i] << 16) | (b3[i] << 24);
  }
  return new Type(words.buffer);
}

// Sums of the differences along each row, wrapping in the type's width as
// they were taken.
function undoDifferences(values, row) {
  for (let start = 0; start < values.length; start += row)
    for (let k = start + 1; k < start + row; k++) values[k] += values[k - 1];
}

function inverse3(m) {
  const [a, b, c] = m[0];
  const [d, e, f] = m[1];
  const [g, h, i] = m[2];
  const A = e * i - f * h;
  const B = -(d * i - f * g);
  const C = d * h - e * g;
  const det = a * A + b * B + c * C;
  if (det === 0 || !Number.isFinite(det)) throw new Error('a volume maps its voxels onto a plane');
  return [
    [A / det, -(b * i - c * h) / det, (b * f - c * e) / det],
    [B / det, (a * i - c * g) / det, -(a * f - c * d) / det],
    [C / det, -(a * h - b * g) / det, (a * e - b * d) / det],
  ];
}

export class PageVolume {
  constructor(description, values) {
    Object.assign(this, description);
    this.values = values;
    this.integer = !description.type.startsWith('float');
    this.rows = description.matrix.map((row) => row.slice(0, 3));
    this.inverse = inverse3(this.rows);
    this.n1 = description.sizes[1];
    this.n2 = description.sizes[2];
  }

  // The real value of the held voxel (i0, i1, i2) in the dimensions' order.
  valueAt(i0, i1, i2) {
    return this.values[(i0 * this.n1 + i1) * this.n2 + i2] * this.scale + this.offset;
  }

  // The world point (x, y, z) of a voxel position of the volume (not only
  // the held ones), computed as the library computes it.
  worldOfVoxel(voxel) {
    const xyz = [0, 0, 0];
    for (let c = 0; c < 3; c++) xyz[c] = this.xyz[c] >= 0 ? voxel[this.xyz[c]] : 0;
    return this.matrix.map((m) => m[0] * xyz[0] + m[1] * xyz[1] + m[2] * xyz[2] + m[3] * 1);
  }

  // The world point of a held voxel.
  world(index) {
    return this.worldOfVoxel(index.map((i) => i * this.step));
  }

  // The held voxel nearest a world point; null outside the volume, or with
  // clamp the nearest voxel of the volume.
  nearest(world, clamp = false) {
    const d = [world[0] - this.matrix[0][3], world[1] - this.matrix[1][3], world[2] - this.matrix[2][3]];
    const index = [0, 0, 0];
    for (let c = 0; c < 3; c++) {
      const along = this.inverse[c][0] * d[0] + this.inverse[c][1] * d[1] + this.inverse[c][2] * d[2];
      const dimension = this.xyz[c];
      if (dimension < 0) continue;
      let held = Math.floor(along / this.step + 0.5);
      if (held < 0 || held >= this.sizes[dimension]) {
        if (!clamp) return null;
        held = Math.min(Math.max(held, 0), this.sizes[dimension] - 1);
      }
      index[dimension] = held;
    }
    return index;
  }

  // The real value at the held voxel nearest a world point; NaN outside.
  sample(world) {
    const index = this.nearest(world);
    return index === null ? NaN : this.valueAt(index[0], index[1], index[2]);
  }
}

// Decodes a described volume from its element.
export async function loadVolume(description) {
  const Type = TYPES[description.type];
  if (!Type) throw new Error(`voxels of type ${description.type}`);
  const element = document.getElementById(description.element);
  if (!element) throw new Error(`no element ${description.element}`);
  const n = description.sizes[0] * description.sizes[1] * description.sizes[2];
  const planes = await inflate(decodeBase64(element.textContent));
  if (planes.length !== n * Type.BYTES_PER_ELEMENT)
    throw new Error(`${planes.length} bytes of voxels where ${n * Type.BYTES_PER_ELEMENT} belong`);
  const values = regather(planes, Type, n);
  if (!description.type.startsWith('float')) undoDifferences(values, description.sizes[2]);
  return new PageVolume(description, values);
}
