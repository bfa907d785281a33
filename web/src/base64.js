// Bytes of base64 text (blanks allowed), as the page's writers put their
// data in elements of the page.

export function decodeBase64(text) {
  // Both decoders pass over blanks themselves: no copy of a large text
  // without them first.
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
