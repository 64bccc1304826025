<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>AppDelegate</name>
    <message>
        <source>About Mervane</source>
        <translation>Sobre o Mervane</translation>
    </message>
    <message>
        <source>Hide Mervane</source>
        <translation>Ocultar o Mervane</translation>
    </message>
    <message>
        <source>Quit Mervane</source>
        <translation>Sair do Mervane</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Preferências…</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Janela</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versão %1</translation>
    </message>
    <message>
        <source>Records one app window with its sound and your voice.</source>
        <translation>Grava a janela de um aplicativo com o som dele e a sua voz.</translation>
    </message>
    <message>
        <source>Start Recording %1</source>
        <translation>Gravar %1</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Stop Recording (%1)</source>
        <translation>Parar a gravação (%1)</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>Retomar a gravação</translation>
    </message>
    <message>
        <source>Pause Recording</source>
        <translation>Pausar a gravação</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvando…</translation>
    </message>
    <message>
        <source>Show Mervane Window</source>
        <translation>Mostrar a janela do Mervane</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfone</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usar este microfone como entrada do sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar minha voz</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Manter também faixas de voz separadas</translation>
    </message>
    <message>
        <source>Play Last Recording</source>
        <translation>Reproduzir a última gravação</translation>
    </message>
    <message>
        <source>Show Recordings in %1</source>
        <translation>Mostrar as gravações com %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>%1 (not open)</source>
        <translation>%1 (não aberto)</translation>
    </message>
</context>
<context>
    <name>AreaOverlay</name>
    <message>
        <source>Drag over the area to record. Esc cancels.</source>
        <translation>Arraste sobre a área a gravar. Esc cancela.</translation>
    </message>
    <message>
        <source>Area of the Screen</source>
        <translation>Área da tela</translation>
    </message>
    <message>
        <source>Area of the Screen…</source>
        <translation>Área da tela…</translation>
    </message>
</context>
<context>
    <name>CaptureSession</name>
    <message>
        <source>Nothing was captured (no video frames).</source>
        <translation>Nada foi capturado (nenhum quadro de vídeo).</translation>
    </message>
    <message>
        <source>Could not finish the file</source>
        <translation>Não foi possível concluir o arquivo</translation>
    </message>
</context>
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>O Mervane ainda está iniciando; tente novamente em instantes</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>O Mervane ainda está salvando a última gravação</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>a gravação ainda está começando</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>nenhuma gravação em andamento</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>já está gravando</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>já está pausada</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>não está pausada</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>iniciando</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>não foi possível iniciar a gravação</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>mervane: %1</source>
        <translation>mervane: %1</translation>
    </message>
    <message>
        <source>mervane: the running program did not answer in time; --%1 was not carried out</source>
        <translation>mervane: o programa em execução não respondeu a tempo; --%1 não foi executado</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: não está em execução (--%1 precisa do programa em execução)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: nenhuma tela onde mostrar o Mervane (DISPLAY e WAYLAND_DISPLAY não estão definidas)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: outra instância detém o bloqueio, mas não responde</translation>
    </message>
    <message>
        <source>Usage: mervane [OPTION]
Records an application&apos;s window or the entire screen with its sound and your voice.
Launched while it runs, it brings its window forward; while it records, it stops
and saves the recording. The options below drive the running program, from a
terminal or a keyboard shortcut of the desktop.

      --toggle   start a recording, or stop and save the one in progress
      --start    start a recording (launching the program when it does not run)
      --stop     stop and save the recording in progress
      --pause    pause the recording in progress
      --resume   go on with a paused recording
      --status   print the state and the elapsed time (&quot;recording 0:12&quot;, &quot;idle&quot;);
                 ends with 1 when the program does not run
  -h, --help     print this help and exit
      --version  print the version and exit
</source>
        <translation>Uso: mervane [OPÇÃO]
Grava a janela de um aplicativo ou a tela inteira, com o som do aplicativo e a sua
voz. Iniciado enquanto já está em execução, traz a sua janela para a frente;
durante uma gravação, para e salva a gravação. As opções abaixo controlam o
programa em execução, a partir de um terminal ou de um atalho de teclado do
ambiente de trabalho.

      --toggle   iniciar uma gravação, ou parar e salvar a que está em andamento
      --start    iniciar uma gravação (abrindo o programa se ele não estiver aberto)
      --stop     parar e salvar a gravação em andamento
      --pause    pausar a gravação em andamento
      --resume   continuar uma gravação pausada
      --status   mostrar o estado e o tempo decorrido (“recording 0:12”, “idle”);
                 termina com 1 quando o programa não está em execução
  -h, --help     mostrar esta ajuda e sair
      --version  mostrar a versão e sair
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: opção desconhecida “%1”</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: a opção “%1” precisa de um valor</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: “%1” não é uma opção; você quis dizer “--%1”?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argumento inesperado “%1”</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: “--%1” e “%2” não podem ser usadas juntas</translation>
    </message>
</context>
<context>
    <name>DeviceSync</name>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automático (%1)</translation>
    </message>
    <message>
        <source>System Output</source>
        <translation>Saída do sistema</translation>
    </message>
</context>
<context>
    <name>DiskSpaceWatch</name>
    <message>
        <source>Not enough free space in %1: %2 free, a recording needs %3. Free some space and try again.</source>
        <translation>Não há espaço livre suficiente em %1: %2 livres, uma gravação precisa de %3. Libere espaço e tente novamente.</translation>
    </message>
    <message>
        <source>Recording stopped: the disk is almost full (%1 free in %2).</source>
        <translation>Gravação interrompida: o disco está quase cheio (%1 livres em %2).</translation>
    </message>
</context>
<context>
    <name>LevelMeters</name>
    <message>
        <source>Muted</source>
        <translation>Silenciado</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>Não gravado</translation>
    </message>
</context>
<context>
    <name>MakeFilter</name>
    <message>
        <source>No display found</source>
        <translation>Nenhuma tela encontrada</translation>
    </message>
    <message>
        <source>The area of the screen is no longer on the screen. Choose Area of the Screen… again.</source>
        <translation>A área da tela não está mais na tela. Escolha “Área da tela…” novamente.</translation>
    </message>
    <message>
        <source>The monitor %1 is not connected. Connect it, or choose another source, then try again.</source>
        <translation>O monitor %1 não está conectado. Conecte-o, ou escolha outra fonte, e tente novamente.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen. Choose Area of the Screen… and drag over what to record.</source>
        <translation>Nenhuma área da tela foi escolhida. Escolha “Área da tela…” e arraste sobre o que quer gravar.</translation>
    </message>
    <message>
        <source>No open %1 window on screen. Open it (not minimized) and try again.</source>
        <translation>Nenhuma janela de %1 aberta na tela. Abra-a (não minimizada) e tente novamente.</translation>
    </message>
</context>
<context>
    <name>MicOption</name>
    <message>
        <source>Automatic</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>No Microphone</source>
        <translation>Sem microfone</translation>
    </message>
</context>
<context>
    <name>Mixer</name>
    <message>
        <source>The recording has no video</source>
        <translation>A gravação não tem vídeo</translation>
    </message>
    <message>
        <source>Could not write the mixed file</source>
        <translation>Não foi possível gravar o arquivo mixado</translation>
    </message>
    <message>
        <source>Could not prepare the video</source>
        <translation>Não foi possível preparar o vídeo</translation>
    </message>
    <message>
        <source>Reading failed</source>
        <translation>Falha na leitura</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Smaller file</source>
        <translation>Arquivo menor</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Máxima</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Imagem</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Som</translation>
    </message>
    <message>
        <source>Keys from any program</source>
        <translation>Atalhos em qualquer programa</translation>
    </message>
    <message>
        <source>After a take</source>
        <translation>Depois de gravar</translation>
    </message>
    <message>
        <source>Pictures a Second</source>
        <translation>Quadros por segundo</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>Show the Pointer</source>
        <translation>Mostrar o ponteiro</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfone</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usar este microfone como entrada do sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar minha voz</translation>
    </message>
    <message>
        <source>Echo Cancellation</source>
        <translation>Cancelamento de eco</translation>
    </message>
    <message>
        <source>Noise Suppression</source>
        <translation>Supressão de ruído</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Manter também faixas de voz separadas</translation>
    </message>
    <message>
        <source>Start or Stop a Recording</source>
        <translation>Iniciar ou parar uma gravação</translation>
    </message>
    <message>
        <source>Pause or Resume</source>
        <translation>Pausar ou retomar</translation>
    </message>
    <message>
        <source>Notify When Saved</source>
        <translation>Notificar ao salvar</translation>
    </message>
    <message>
        <source>A recording reads these as it begins: a change applies from the next one. New keys work at once.</source>
        <translation>Uma gravação lê estas opções ao começar: uma mudança vale a partir da próxima. Atalhos novos funcionam na hora.</translation>
    </message>
    <message>
        <source>Mervane Preferences</source>
        <translation>Preferências do Mervane</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
</context>
<context>
    <name>RecorderView</name>
    <message>
        <source>Your microphone is silent in the recording. ChatGPT still hears you. Works while recording too.</source>
        <translation>Seu microfone fica mudo na gravação. O ChatGPT continua ouvindo você. Funciona também durante a gravação.</translation>
    </message>
    <message>
        <source>App window · app sound · your voice</source>
        <translation>Janela do app · som do app · sua voz</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Saída</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar minha voz</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>Atualizar a lista</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
</context>
<context>
    <name>ScreenSources</name>
    <message>
        <source>Area (%1)</source>
        <translation>Área (%1)</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Tela</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Área</translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>Entire Screen</source>
        <translation>Tela inteira</translation>
    </message>
</context>
<context>
    <name>Spoken</name>
    <message>
        <source>%spellout-cardinal</source>
        <comment>hours</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>zero segundos</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Salvo. %1.</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>minutes</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>seconds</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>I can&apos;t find a %1 window.</source>
        <translation>Não encontro nenhuma janela de %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>Não há espaço livre suficiente no disco para gravar.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Permita que o Mervane grave a tela.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Gravando a tela inteira.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Gravando %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>Não consegui começar a gravar.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>O final da gravação foi perdido.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Desculpe, não foi possível salvar.</translation>
    </message>
    <message>
        <source>I can&apos;t find the monitor %1.</source>
        <translation>Não encontro o monitor %1.</translation>
    </message>
    <message>
        <source>Recording an area of the screen.</source>
        <translation>Gravando uma área da tela.</translation>
    </message>
    <message>
        <source>Recording the monitor %1.</source>
        <translation>Gravando o monitor %1.</translation>
    </message>
    <message>
        <source>The area of the screen is not on the screen.</source>
        <translation>A área da tela não está na tela.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen.</source>
        <translation>Nenhuma área da tela foi escolhida.</translation>
    </message>
</context>
<context>
    <name>StatusButtonLook</name>
    <message>
        <source>Paused %1 %2</source>
        <translation>%1 pausado %2</translation>
    </message>
    <message>
        <source>Paused · click for options</source>
        <translation>Pausado · clique para ver as opções</translation>
    </message>
    <message>
        <source>Mervane · click for options</source>
        <translation>Mervane · clique para ver as opções</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Recording %1… %2</source>
        <translation>Gravando %1… %2</translation>
    </message>
    <message>
        <source>Recording · click for options</source>
        <translation>Gravando · clique para ver as opções</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvando…</translation>
    </message>
</context>
<context>
    <name>Take</name>
    <message>
        <source>This desktop offers no screen sharing (%1). Install xdg-desktop-portal and your desktop&apos;s portal (xdg-desktop-portal-gnome, -kde or -wlr), log in again, then try again.</source>
        <translation>Este ambiente de trabalho não oferece compartilhamento de tela (%1). Instale o xdg-desktop-portal e o portal do seu ambiente (xdg-desktop-portal-gnome, -kde ou -wlr), entre novamente na sessão e tente de novo.</translation>
    </message>
    <message>
        <source>The desktop refused to share the screen (%1). Click Record again and choose what to share in the desktop&apos;s dialog.</source>
        <translation>O ambiente de trabalho recusou compartilhar a tela (%1). Clique em “Gravar” novamente e escolha o que compartilhar na janela do ambiente.</translation>
    </message>
    <message>
        <source>Mervane cannot read the screen (%1). Start Mervane from your desktop session, where it can reach the display, then try again.</source>
        <translation>O Mervane não consegue ler a tela (%1). Inicie o Mervane na sua sessão gráfica, onde ele alcança a tela, e tente novamente.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1).</source>
        <translation>Não foi possível gravar o fim da gravação (%1).</translation>
    </message>
    <message>
        <source>The recording&apos;s file could not be finished (%1), but the movie holds all of it.</source>
        <translation>Não foi possível concluir o arquivo da gravação (%1), mas o vídeo contém tudo.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1): the movie stops at %2, %3 s before the recording did.</source>
        <translation>Não foi possível gravar o fim da gravação (%1): o vídeo termina em %2, %3 s antes da gravação.</translation>
    </message>
    <message>
        <source>Recovered %1 from an interrupted take</source>
        <translation>%1 recuperado de uma gravação interrompida</translation>
    </message>
    <message>
        <source>Recovered %1 interrupted takes: %2</source>
        <translation>%1 gravações interrompidas recuperadas: %2</translation>
    </message>
    <message>
        <source>Recording stopped: %1</source>
        <translation>Gravação interrompida: %1</translation>
    </message>
    <message>
        <source>Recording %1 · mic: %2</source>
        <translation>Gravando %1 · microfone: %2</translation>
    </message>
    <message>
        <source>Recording %1 · no mic</source>
        <translation>Gravando %1 · sem microfone</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>Salvo %1 (%2)</translation>
    </message>
    <message>
        <source>The separate voice tracks could not be kept: they were dropped during the recording to make room on the disk.</source>
        <translation>Não foi possível manter as faixas de voz separadas: elas foram descartadas durante a gravação para liberar espaço no disco.</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>Falha ao salvar: %1</translation>
    </message>
    <message>
        <source>The recording is kept in %1; Mervane tries to save it again when it next starts.</source>
        <translation>A gravação fica em %1; o Mervane tentará salvá-la novamente na próxima vez que iniciar.</translation>
    </message>
</context>
<context>
    <name>ViewLook</name>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>Pausado %1</translation>
    </message>
    <message>
        <source>REC %1</source>
        <translation>REC %1</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvando…</translation>
    </message>
    <message>
        <source>Recording this window
No live preview here, so it doesn&apos;t show itself inside itself</source>
        <translation>Gravando esta janela
Sem prévia ao vivo aqui, para que ela não apareça dentro de si mesma</translation>
    </message>
    <message>
        <source>Record will ask which screen to share.</source>
        <translation>Gravar vai perguntar qual tela compartilhar.</translation>
    </message>
    <message>
        <source>Record will ask which window to share.</source>
        <translation>Gravar vai perguntar qual janela compartilhar.</translation>
    </message>
    <message>
        <source>%1 has no window on screen
Open it, or bring it back if it&apos;s minimized</source>
        <translation>%1 não tem janela na tela
Abra-o, ou traga-o de volta se estiver minimizado</translation>
    </message>
    <message>
        <source>Click Record once to allow screen recording</source>
        <translation>Clique uma vez em “Gravar” para permitir a gravação da tela</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Gravar</translation>
    </message>
    <message>
        <source>Stop · %1</source>
        <translation>Parar · %1</translation>
    </message>
    <message>
        <source>Stop and save (Ctrl+R)</source>
        <translation>Parar e salvar (Ctrl+R)</translation>
    </message>
    <message>
        <source>Start recording %1 (Ctrl+R)</source>
        <translation>Gravar %1 (Ctrl+R)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Retomar</translation>
    </message>
    <message>
        <source>Go on recording (Ctrl+P)</source>
        <translation>Continuar gravando (Ctrl+P)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Pause the recording (Ctrl+P)</source>
        <translation>Pausar a gravação (Ctrl+P)</translation>
    </message>
    <message>
        <source>Play the last recording</source>
        <translation>Reproduzir a última gravação</translation>
    </message>
    <message>
        <source>Play the last recording in %1</source>
        <translation>Reproduzir a última gravação com %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>the File Manager</source>
        <translation>o gerenciador de arquivos</translation>
    </message>
    <message>
        <source>PAUSED %1</source>
        <translation>PAUSA %1</translation>
    </message>
    <message>
        <source>Show recordings in %1</source>
        <translation>Mostrar as gravações com %1</translation>
    </message>
</context>
</TS>
