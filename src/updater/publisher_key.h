// The publisher's Ed25519 public key (base64), the default of the update key setting. Only
// instructions signed with its secret key are followed. The publisher makes the pair with
// `scripts/publish-update --new-key FILE` and puts the printed public key here; the key below has
// no secret key kept anywhere, so until then nothing is followed without --public-key.
#pragma once

namespace pinfetch {

inline constexpr const char* kPublisherKey = "oiG10lSbqiBZZ7kBCgHLgyZVzTPeVHx5cKJ+pEGondM=";

}  // namespace pinfetch
