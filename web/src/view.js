// The interactive page's script: the page of surfaces, or the page of a
// volume, as the page's data says; bundled with three.js into
// dist/tarvex-view.js, which the toolkit's page writers embed in every page.

import { startSurfacePage } from './surface_page.js';
import { startVolumePage } from './volume_page.js';

function start() {
  if (document.getElementById('tarvex-volume')) startVolumePage();
  else startSurfacePage();
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();
