#pragma once

// The GL side of coming back from a lost context, for the application's draw while its context
// is lost: probes with a throw-away program whether a context answers again, and when one does,
// builds every shader again and marks every texture for reloading (Texture2D::reloadNext then
// reloads one per frame). False while the context is still gone.
bool restoreGraphicsIfContextReturned();
